// dayplate messages: the day's message list as the plugin holds it after a real start-up.
#include <cstdio>

#include "content/message_list.h"
#include "runtime/overlay_state.h"
#include "tools/companion/checker/agenda.h"
#include "tools/companion/checker/check_stick.h"
#include "tools/companion/command/commands.h"
#include "tools/companion/i18n/words.h"
#include "tools/companion/preview/plugin_boot.h"
#include "tools/companion/command/session_options.h"
#include "tools/companion/preview/state_trace.h"

namespace {

constexpr const char* name = "messages";
constexpr std::uint64_t start_up_limit_us = 60000000;

void print_help() {
    std::printf("%s\n%s\n\n%s", i18n::tr("usage: {1}", {"dayplate messages [OPTIONS]"}).c_str(),
                i18n::tr("Boots the plugin, waits for its first frame to load the day's list, and "
                         "prints\none message per line, bytes as stored. The trace goes to stderr, "
                         "and so does the\nchecker's finding for a file of the day that is UTF-16 "
                         "or Shift-JIS text, or\nthat cannot be read (then the exit status is 2)."),
                session_options_help().c_str());
}

} // namespace

int messages_command(const CommandArgs& args) {
    SessionOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--help") {
            print_help();
            return 0;
        }
        std::string error;
        const OptionResult r = take_session_option(args, i, options, error);
        if (r == OptionResult::error)
            return command_error(name, error);
        if (r == OptionResult::not_mine)
            return command_error(name, i18n::tr("unknown option \"{1}\"", {args[i]}));
    }
    std::string error;
    const sim::Config config = console_config(options, error);
    if (!error.empty())
        return command_error(name, error);

    boot_plugin(config);
    if (options.trace)
        start_trace(stderr, options.trace_steps);
    const bool loaded = run_until_list_loaded(start_up_limit_us);
    if (options.trace)
        stop_trace();
    if (!loaded)
        return command_error(name, i18n::tr("the plugin loaded no list within 60 s of virtual time"), 1);

    const int count = overlay.message_count.load(relaxed);
    for (int n = 1; n <= count; ++n)
        if (const MessageNode* node = message_at(&overlay.messages, n)) {
            std::fputs(node->text, stdout);
            std::fputc('\n', stdout);
        }
    const bool written = std::fflush(stdout) == 0;
    // A day file the plugin misreads would leave the list short without a word: say so as the
    // agenda does, beside the list.
    const checker::Date day{config.start_time.year, config.start_time.month, config.start_time.day};
    const std::vector<checker::Finding> findings = checker::agenda_file_findings(
        checker::data_folder(options.stick, checker::default_plugin_folder), day, 1);
    for (const checker::Finding& finding : findings)
        std::fprintf(stderr, "%s\n", checker::format_finding(finding).c_str());
    return written ? checker::agenda_file_status(findings) : 1;
}
