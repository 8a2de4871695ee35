#include "motor/EncoderSettings.h"

namespace {

uint16_t EncoderWithCode(uint16_t pnE00, int code) {
    return static_cast<uint16_t>((pnE00 & 0x0FFF) | ((code & 0xF) << 12));
}

uint16_t WithLowByte(uint16_t pnE04, int low) {
    return static_cast<uint16_t>((pnE04 & 0xFF00) | (low & 0xFF));
}

// 10000 / x for a positive x, else 0.
int EncoderResolution(int x) {
    return x > 0 ? 10000 / x : 0;
}

int BissSingleTurn(int a) {
    return a >= 17 && a <= 47 ? a - 17 : 0;
}

int TamagawaLinearCode(int a) {
    switch (a) {
    case 17:
        return 3;
    case 22:
        return 5;
    case 23:
        return 6;
    case 25:
        return 8;
    case 20:
        return 0xA;
    case 24:
        return 0xE;
    default:
        return 0xF;
    }
}

struct Lengths {
    int a, b;
};

Lengths TamagawaLengths(int code) {
    switch (code) {
    case 3:
        return {17, 16};
    case 5:
        return {22, 16};
    case 8:
        return {25, 16};
    default:
        return {23, 16};
    }
}

Lengths NikonLengths(int code, bool linear) {
    switch (code) {
    case 3:
        return {17, 16};
    case 5:
        return {22, 16};
    case 6:
        return {23, 16};
    case 8:
        return {17, 16};
    case 9:
        return {17, 10};
    case 0xA:
        return {20, 16};
    case 0xB:
        return {20, 0};
    case 0xC:
        return {22, 16};
    case 0xD:
        return {22, 0};
    case 0xE:
        return {24, 16};
    case 0xF:
        return {linear ? 24 : 22, 0};
    default: // 4, 7
        return {24, 16};
    }
}

} // namespace

int TamagawaRotaryCode(int a, int b, int otherwise) {
    const struct {
        int a, b, code; // b -1: any
    } table[] = {{17, -1, 3},   {22, -1, 5},  {23, -1, 6},   {25, -1, 8},
                 {20, 16, 0xA}, {20, 0, 0xB}, {24, 16, 0xE}, {24, 0, 0xF}};
    for (const auto& t : table)
        if (t.a == a && (t.b < 0 || t.b == b))
            return t.code;
    return otherwise;
}

int NikonRotaryCode(int a, int b) {
    const struct {
        int a, b, code;
    } table[] = {{17, 16, 8},   {17, 0, 9},   {20, 16, 0xA}, {20, 0, 0xB},
                 {22, 16, 0xC}, {22, 0, 0xD}, {24, 16, 0xE}, {24, 0, 0xF}};
    for (const auto& t : table)
        if (t.a == a && t.b == b)
            return t.code;
    return 0xE;
}

EncoderParams EncoderSettingsToParameters(bool w2, bool linear, int type, int a, int b, EncoderParams p) {
    if (w2) {
        p.pnE00 = EncoderWithCode(p.pnE00, type);
        p.pnE04 = 0;
        if (linear) {
            if (b > 0)
                p.pnE07 = static_cast<uint16_t>(10000 / b);
        } else {
            p.pnE07 = static_cast<uint16_t>(type == 1 || type == 2 ? 2500 : a);
        }
        return p;
    }
    if (linear) {
        if (b > 0)
            p.pnE07 = static_cast<uint16_t>(10000 / b);
        switch (type) {
        case 3:
            p.pnE00 = EncoderWithCode(p.pnE00, 0);
            p.pnE04 = WithLowByte(p.pnE04, BissSingleTurn(a));
            break;
        case 4:
            p.pnE00 = EncoderWithCode(p.pnE00, 1);
            p.pnE04 = WithLowByte(p.pnE04, 0);
            p.pnE07 = 0;
            break;
        case 1:
            p.pnE00 = EncoderWithCode(p.pnE00, TamagawaLinearCode(a));
            break;
        default:
            break;
        }
        return p;
    }
    p.pnE07 = 0;
    switch (type) {
    case 3: {
        const int multi = b >= 12 && b <= 16 ? (b - 10) * 16 : 0;
        p.pnE04 = WithLowByte(p.pnE04, BissSingleTurn(a) | multi);
        break;
    }
    case 4:
        p.pnE00 = EncoderWithCode(p.pnE00, 1);
        p.pnE04 = WithLowByte(p.pnE04, 0);
        break;
    case 1:
        p.pnE00 = EncoderWithCode(p.pnE00, TamagawaRotaryCode(a, b, 6));
        p.pnE04 = WithLowByte(p.pnE04, 0);
        break;
    case 2:
        p.pnE00 = EncoderWithCode(p.pnE00, NikonRotaryCode(a, b));
        p.pnE04 = WithLowByte(p.pnE04, 0);
        break;
    default:
        break;
    }
    return p;
}

EncoderPage ParametersToEncoderSettings(bool w2, bool linear, int driveTypeWord, EncoderParams p,
                                        EncoderPage page) {
    const int c = p.pnE00 >> 12;
    if (w2) {
        page.kind = page.type = c == 1 || c == 2 ? c : 0;
        page.a = linear ? 0 : p.pnE07;
        page.b = linear ? EncoderResolution(p.pnE07) : 0;
        return page;
    }
    const int n = (p.pnE04 >> 4) & 0xF;
    switch (c) {
    case 0:
        page.kind = 5;
        page.type = 3;
        page.a = (p.pnE04 & 0xF) + 17 + (n == 1 ? 16 : 0);
        if (linear)
            page.b = EncoderResolution(p.pnE07);
        else if (n > 1)
            page.b = n + 10;
        return page;
    case 1:
        page.kind = 6;
        page.type = 4;
        if (linear)
            page.b = EncoderResolution(p.pnE07);
        return page;
    case 2:
        page.kind = page.type = page.a = page.b = 0;
        return page;
    default:
        break;
    }
    const bool nikon = driveTypeWord == 1 ? c >= 8 : ((driveTypeWord >> 4) & 0xF) == 5;
    const Lengths lengths = nikon ? NikonLengths(c, linear) : TamagawaLengths(c);
    page.kind = nikon ? 4 : 3;
    page.type = nikon ? 2 : 1;
    page.a = lengths.a;
    page.b = linear ? EncoderResolution(p.pnE07) : lengths.b;
    return page;
}
