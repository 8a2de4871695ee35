#include "shell/RowWrites.h"

#include "shell/Globals.h"

namespace RowWrites {

Outcome Write(const std::vector<Row>& rows, const std::function<void(size_t)>& afterRow) {
    Outcome outcome;
    for (; outcome.done < rows.size(); ++outcome.done) {
        if (const int result = rows[outcome.done].write()) {
            outcome.result = result;
            outcome.failure = LastExchangeFailure();
            return outcome;
        }
        if (afterRow)
            afterRow(outcome.done);
    }
    return outcome;
}

bool NotTaken(const ExchangeFailure& failure) {
    return failure.kind == LinkFailure::Refused || failure.kind == LinkFailure::NotSent;
}

bool FailedRowMayBeTaken(const Outcome& outcome) {
    // Refused, held back before the wire, or failed at a read before its write: known not to be written. A
    // write that met no answer, or a garbled one, may have been taken.
    return !outcome.complete() && outcome.failure.write && !NotTaken(outcome.failure);
}

void Report(const Outcome& outcome, const std::vector<Row>& rows, LinkErrorReport report,
            std::string_view more, const std::vector<std::string>& written) {
    if (outcome.complete() || outcome.done >= rows.size())
        return;
    const bool mayBeTaken = FailedRowMayBeTaken(outcome);
    std::vector<std::string> notWritten;
    for (size_t i = outcome.done + (mayBeTaken ? 1 : 0); i < rows.size(); ++i)
        notWritten.push_back(rows[i].name);
    const Row& failed = rows[outcome.done];
    report.valueText = failed.valueText;
    report.failure = &outcome.failure;
    std::vector<std::string> lines{WrittenText(written)};
    if (mayBeTaken)
        lines.push_back(Tr("驱动器是否已接受", "Whether the drive took ") + failed.name +
                        Tr("未知。", " is not known."));
    lines.push_back(NotWrittenText(notWritten));
    lines.emplace_back(more);
    report.more.clear();
    for (const std::string& line : lines)
        if (!line.empty())
            report.more += (report.more.empty() ? "" : "\n") + line;
    const bool readFailed = !outcome.failure.write && !failed.readTag.empty();
    ReportLinkError(outcome.result, readFailed ? failed.readTag : failed.tag, report);
}

namespace {
std::string NamesText(const char* chinese, const char* english, const std::vector<std::string>& names) {
    if (names.empty())
        return {};
    std::string text = Tr(chinese, english);
    for (size_t i = 0; i < names.size(); ++i)
        text += (i == 0 ? "" : Tr("、", ", ")) + names[i];
    return text + Tr("。", ".");
}
} // namespace

std::string NotWrittenText(const std::vector<std::string>& names) {
    return NamesText("以下各项未写入：", "Not written: ", names);
}

std::string WrittenText(const std::vector<std::string>& names) {
    return NamesText("以下各项已写入：", "Written: ", names);
}

} // namespace RowWrites
