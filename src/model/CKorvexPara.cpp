#include "model/CKorvexPara.h"

#include "textconv/textconv.h"

ParaForm ParaFormOf(const std::string& inputValue, const std::string& minMax) {
    if (!inputValue.empty() && inputValue.back() == 'H')
        return ParaForm::Hex;
    if (!inputValue.empty() && inputValue.front() == '-')
        return ParaForm::Signed;
    const size_t first = minMax.find_first_not_of(' ');
    return first != std::string::npos && minMax[first] == '-' ? ParaForm::Signed : ParaForm::Unsigned;
}

int CKorvexPara::RegisterAddress() const {
    if (id.size() < 3 || id.compare(0, 2, "Pn") != 0)
        return -1;
    const std::string digits = id.substr(2);
    // The conversion also takes a trailing H and blanks, which a parameter number never has.
    for (char c : digits)
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f')))
            return -1;
    int address = 0;
    std::string err;
    if (!api_hexchar_to_int(digits, address, err) || address < 0 || address > 0xFFFF)
        return -1;
    return address;
}

std::uint32_t CombineParaRegisters(int ParameterLen, const std::uint16_t* regs) {
    if (ParameterLen / 2 >= 2)
        return static_cast<std::uint32_t>(regs[1]) << 16 | regs[0];
    return regs[0];
}
