// Settling for the page: the stick layer's own reading and settling of a journal (the same C++ as
// every writing command's), run on the journal and the files it names, which the page lays out
// from the opened folder in its file system. The page then carries what changed back.
#include <emscripten/emscripten.h>

#include <optional>
#include <string>
#include <vector>

#include "tools/companion/stickfs/journal.h"
#include "web/page_result.h"

namespace {

using web::json_string;
using web::result;

} // namespace

extern "C" {

// The journal at the top of the laid-out folder (a path): whether there is one, and when there is,
// the words of what is pending, then settles it unless look_only. The answer as JSON: status (0
// settled or nothing pending, 1 settling failed, 2 not a journal of this program's), journal,
// finishes (whether it is finished rather than taken back), pending, notes, error.
EMSCRIPTEN_KEEPALIVE void dp_settle(const char* folder, int look_only) {
    const stickfs::fs::path stick(folder);
    std::string error;
    const std::optional<stickfs::Journal> journal = stickfs::read_journal(stick, error);
    if (!journal) {
        result = std::string("{\"status\":") + (error.empty() ? "0" : "2") +
                 ",\"journal\":" + (error.empty() ? "false" : "true") +
                 ",\"finishes\":false,\"pending\":\"\",\"notes\":[],\"error\":" + json_string(error) + "}";
        return;
    }
    const std::string pending = stickfs::pending_words(stick, *journal);
    std::vector<std::string> notes;
    const std::string failed = look_only ? "" : stickfs::settle_journal(stick, *journal, notes);
    result = std::string("{\"status\":") + (failed.empty() ? "0" : "1") + ",\"journal\":true" +
             ",\"finishes\":" + (journal->ready && !journal->undo ? "true" : "false") +
             ",\"pending\":" + json_string(pending) + ",\"notes\":" + web::strings_json(notes) +
             ",\"error\":" + json_string(failed) + "}";
}

} // extern "C"
