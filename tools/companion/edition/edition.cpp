// Edition names and the --edition option.
#include "tools/companion/edition/edition.h"

namespace edition {

const EditionInfo& info(Edition e) {
    for (const EditionInfo& i : editions)
        if (i.edition == e)
            return i;
    return editions[0]; // every enumerator has its entry; not reached
}

std::optional<Edition> parse_edition(std::string_view name) {
    for (const EditionInfo& i : editions)
        if (name == i.name)
            return i.edition;
    return std::nullopt;
}

std::string edition_names() {
    std::string names;
    for (const EditionInfo& i : editions)
        names += (names.empty() ? "" : ", ") + std::string(i.name);
    return names;
}

bool take_edition_option(std::vector<std::string>& args, std::optional<Edition>& chosen,
                         std::string& error) {
    constexpr std::string_view option = "--edition";
    std::vector<std::string> rest;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        std::string_view name;
        if (arg == option) {
            if (i + 1 >= args.size()) {
                error = i18n::tr("--edition needs a name: {1}", {edition_names()});
                return false;
            }
            name = args[++i];
        } else if (arg.substr(0, option.size() + 1) == "--edition=") {
            name = arg.substr(option.size() + 1);
        } else {
            rest.push_back(args[i]);
            continue;
        }
        const std::optional<Edition> e = parse_edition(name);
        if (!e) {
            error = i18n::tr("no edition \"{1}\" (editions: {2})", {std::string(name), edition_names()});
            return false;
        }
        chosen = e;
    }
    args = std::move(rest);
    return true;
}

} // namespace edition
