#include "setup/EepromTransfer.h"

#include "setup/EepromImage.h"
#include "shell/Globals.h"
#include "shell/RowWrites.h"

using namespace std::chrono_literals;

namespace EepromTransfer {

namespace {
constexpr int kArea = 0x2080;
constexpr int kKey = 0x2081;
constexpr int kStatus = 0x2082;
constexpr int kImage = 0x2C00;
constexpr uint16_t kFunctionRead = 0x200B;
constexpr uint16_t kFunctionWrite = 0x200C;

LinkErrorReport Site() {
    return SiteReport(MsgIcon::Error);
}

StepResult Open(uint16_t function) {
    if (auto f = WriteStep(DriveReg::kFunction, 0, "0x10F71312", Site()))
        return f;
    if (auto f = WriteStep(kArea, 0, "0x10F71313", Site()))
        return f;
    if (auto f = WriteStep(kKey, 0x7E, "0x10F71314", Site()))
        return f;
    return WriteStep(DriveReg::kFunction, function, "0x10F71315", Site());
}

// Reads the status up to `reads` times, `pause` apart while busy.
StepResult Wait(int reads, std::chrono::milliseconds pause, const char* tag,
                const std::function<void(int)>& beforeRead, Status* status) {
    for (int i = 0; i < reads; ++i) {
        if (beforeRead)
            beforeRead(i);
        uint16_t value = 0;
        if (auto f = ReadStep(kStatus, 1, &value, tag, Site()))
            return f;
        if (value == 0) {
            *status = Status::Done;
            return std::nullopt;
        }
        if (value >= 2) {
            *status = Status::Failed;
            return std::nullopt;
        }
        if (i + 1 < reads)
            DriveWait(pause);
    }
    *status = Status::Busy;
    return std::nullopt;
}

// Until the write command has gone, the encoder keeps what its EEROM held: a failure before it says so.
StepResult Unwritten(StepResult failure) {
    failure->report.more = Tr("编码器EEROM未写入，保持原有内容。",
                              "Nothing was written to the encoder EEROM: it keeps what it held.");
    return failure;
}

// What the encoder holds once the drive may have started writing it is not known: said even when the link
// is lost, since the engineer reads it again (Upload) once the drive answers.
StepResult Unknown(StepResult failure, const char* chinese, const char* english) {
    failure->report.more = Tr(chinese, english);
    failure->report.testConnected = false;
    return failure;
}

// The write command failed. Only a refusal, or a request that never reached the line, proves the drive did
// not start the write; a command that met no answer or a garbled one may have started it.
StepResult CommandFailed(StepResult failure) {
    if (RowWrites::NotTaken(failure->failure))
        return Unwritten(std::move(failure));
    if (failure->failure.kind == LinkFailure::BadReply)
        failure->report.timeoutText =
            Tr("驱动器对写入命令的应答有误(", "The drive's answer to the write command came back garbled(") +
            failure->tag + Tr(")。", ").");
    return Unknown(std::move(failure), "驱动器可能已开始写入编码器EEROM，其现有内容未知：请上传以读取。",
                   "The drive may have started writing the encoder EEROM, so what it holds now is not known: "
                   "Upload to read it.");
}

StepResult WriteWords(int addr, const std::vector<uint16_t>& words) {
    for (size_t i = 0; i < words.size(); ++i)
        if (auto f = WriteStep(addr + static_cast<int>(i), words[i], "0x10F71315b", Site()))
            return f;
    return std::nullopt;
}
} // namespace

StepResult Upload(uint16_t* image, Status* status) {
    if (auto f = Open(kFunctionRead))
        return f;
    if (auto f = WriteStep(DriveReg::kCommand, 1, "0x10F71315", Site()))
        return f;
    if (auto f = Wait(20, 100ms, "0x10F71316", {}, status); f || *status != Status::Done)
        return f;
    uint16_t words[EepromImage::kWords] = {};
    for (int i = 0; i < EepromImage::kWords; ++i)
        if (auto f = ReadStep(kImage + i, 1, &words[i], "0x10F71316", Site()))
            return f;
    std::copy(std::begin(words), std::end(words), image);
    return std::nullopt;
}

StepResult Download(const uint16_t* setImage, const std::string& serial, const std::string& model,
                    const std::function<void(int)>& progress, Status* status) {
    auto show = [&](int percent) {
        if (progress)
            progress(percent);
    };
    show(0);
    if (auto f = Open(kFunctionWrite))
        return Unwritten(f);
    DriveWait(100ms);
    for (int i = 0; i < EepromImage::kSetWords; ++i) {
        show(i * 5 / EepromImage::kSetWords);
        if (auto f = WriteStep(kImage + i, setImage[i], "0x10F71315b", Site()))
            return Unwritten(f);
    }
    show(5);
    if (auto f = WriteWords(kImage + EepromImage::kSerialWord, EepromImage::SerialWords(serial)))
        return Unwritten(f);
    show(6);
    if (auto f = WriteWords(kImage + EepromImage::kModelWord, EepromImage::ModelWords(model)))
        return Unwritten(f);
    show(9);
    if (auto f = WriteStep(DriveReg::kCommand, 1, "0x10F71315", Site()))
        return CommandFailed(std::move(f));
    if (auto f = Wait(
            100, 500ms, "0x10F71317", [&](int i) { show(i * 80 / 100 + 10); }, status))
        return Unknown(
            std::move(f),
            "驱动器已接受写入命令，但无法读取写入是否结束，编码器EEROM的现有内容未知：请上传以读取。",
            "The drive took the write command, but whether the write ended could not be read, so "
            "what the encoder EEROM holds now is not known: Upload to read it.");
    if (*status == Status::Done)
        show(100);
    return std::nullopt;
}

StepResult Leave(const DriveUser& holder) {
    constexpr const char* kTag = "0x10F713121";
    if (&holder == &DriveUsers::EncoderEeprom)
        return LeaveStep(DriveResource::Function, holder, kTag, Site());
    return WriteStep(DriveReg::kFunction, 0, kTag, Site());
}

} // namespace EepromTransfer
