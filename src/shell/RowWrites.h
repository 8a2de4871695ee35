#pragma once
// A download: rows written to the drive in their order (a motor, the ticked parameters, an encoder image),
// each by one or more requests. The first row that fails stops it, whatever the failure (the drive's refusal,
// a lost link, a write held back before the wire): nothing after it is written, so the drive never holds a
// download only partly made past a refusal. One box then names the failed row as the link names a failure,
// every row that was not written, and the failed row as perhaps taken when its answer never came or came
// garbled. A row that its own rule passes over (a motor row PnE01 keeps back) succeeds without a write.
//
// The caller holds the exchange lock around Write and Report, as ReportLinkError expects.

#include "link/ModbusLink.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace RowWrites {

struct Row {
    std::string name;           // as the window names the row: "PnF06"
    std::function<int()> write; // writes the row: 0, or the result of the exchange that failed
    std::string tag;            // the failure's tag in its box
    std::string valueText = {}; // the value as the window shows it, for a refusal's box; empty: the words
    std::string readTag = {};   // the tag when a read the row makes first failed; empty: tag
};

struct Outcome {
    size_t done = 0;              // the rows before the failed one (all of them when none failed)
    int result = 0;               // the failed row's result; 0 when none failed
    ExchangeFailure failure = {}; // the exchange that failed, as it failed
    bool complete() const { return result == 0; }
};

// Whether a failed write is known not to have reached the drive: refused, or held back before the wire. A
// write that met no answer, or a garbled one, may have been taken.
bool NotTaken(const ExchangeFailure& failure);

// Writes the rows in order until one fails; afterRow(i) runs after each row that succeeded.
Outcome Write(const std::vector<Row>& rows, const std::function<void(size_t index)>& afterRow = {});

// Nothing for a complete download. Otherwise the failed row's box (ReportLinkError with the row's tag and
// value and `report`), naming after it the rows `written` before it (for a caller that names them), the
// failed row when its write met no answer or a garbled one (the drive may have taken it), the rows not
// written (the failed one first when it is known not to have been taken), then `more`.
void Report(const Outcome& outcome, const std::vector<Row>& rows, LinkErrorReport report = {},
            std::string_view more = {}, const std::vector<std::string>& written = {});

// Whether the failed row of a download that stopped may have been taken: its write went to the line and
// neither the drive's refusal nor a failed read before it proves it was not.
bool FailedRowMayBeTaken(const Outcome& outcome);

// "Not written: PnF06, PnF07." in the current language; empty for none.
std::string NotWrittenText(const std::vector<std::string>& names);
// "Written: PnF02, PnF04." in the current language; empty for none.
std::string WrittenText(const std::vector<std::string>& names);

} // namespace RowWrites
