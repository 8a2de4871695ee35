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

void Report(const Outcome& outcome, const std::vector<Row>& rows, LinkErrorReport report,
            std::string_view more) {
    if (outcome.complete() || outcome.done >= rows.size())
        return;
    // The failed row itself is named only when it is known not to have been written: refused, held back
    // before the wire, or failed at a read before its write. A write that met no answer may have been taken.
    const ExchangeFailure& f = outcome.failure;
    const bool failedUnwritten = !f.write || NotTaken(f);
    std::vector<std::string> notWritten;
    for (size_t i = outcome.done + (failedUnwritten ? 0 : 1); i < rows.size(); ++i)
        notWritten.push_back(rows[i].name);
    const Row& failed = rows[outcome.done];
    report.valueText = failed.valueText;
    report.failure = &outcome.failure;
    report.more = NotWrittenText(notWritten);
    if (!more.empty())
        report.more += (report.more.empty() ? "" : "\n") + std::string(more);
    const bool readFailed = !outcome.failure.write && !failed.readTag.empty();
    ReportLinkError(outcome.result, readFailed ? failed.readTag : failed.tag, report);
}

std::string NotWrittenText(const std::vector<std::string>& names) {
    if (names.empty())
        return {};
    std::string text = Tr("以下各项未写入：", "Not written: ");
    for (size_t i = 0; i < names.size(); ++i)
        text += (i == 0 ? "" : Tr("、", ", ")) + names[i];
    return text + Tr("。", ".");
}

} // namespace RowWrites
