#include "testrun/ProgramJogReads.h"

namespace {

LinkErrorReport ProgramJogError() {
    return SiteReport(MsgIcon::Error);
}

StepResult Read32(int addr, const char* tag, uint32_t* value) {
    uint16_t words[2] = {};
    StepResult failure = ReadStep(addr, 2, words, tag, ProgramJogError());
    *value = Join32(words);
    return failure;
}

StepResult Read16(int addr, const char* tag, uint16_t* value) {
    return ReadStep(addr, 1, value, tag, ProgramJogError());
}

} // namespace

StepResult ReadProgramJogMaxSpeed(ProgramJogReads* r) {
    StepResult failure = Read16(0xC01D, "0x209A", &r->mantissa);
    if (!failure)
        failure = Read16(0xC01E, "0x209B", &r->exponent);
    return failure;
}

StepResult ReadProgramJogConditions(ProgramJogReads* r) {
    uint16_t kind[2] = {};
    StepResult failure = ReadStep(DriveReg::kMotorKind, 2, kind, "0x209C", ProgramJogError());
    r->motorKind = MotorKind(kind[0]);
    if (!failure)
        failure = Read32(0x531, "0x209C", &r->travel);
    if (!failure)
        failure = Read16(r->motorKind == 4 ? 0x585 : 0x533, "0x209D", &r->speed);
    if (!failure)
        failure = Read16(0x534, "0x209E", &r->accTime);
    if (!failure)
        failure = Read16(0x535, "0x209F", &r->waitTime);
    if (!failure)
        failure = Read16(0x536, "0x20A0", &r->moveCount);
    if (!failure)
        failure = Read16(0x530, "0x20A1", &r->pattern);
    if (!failure)
        failure = Read32(0x20E, "0x20A2", &r->gearNumerator);
    if (!failure)
        failure = Read32(0x210, "0x20A3", &r->gearDenominator);
    return failure;
}

StepResult ReadProgramJogScaling(ProgramJogReads* r) {
    StepResult failure = Read32(0xC022, "0x20A4", &r->pulsesPerUnit);
    if (!failure)
        failure = Read32(0xC02A, "0x20A4", &r->regC02A);
    return failure;
}
