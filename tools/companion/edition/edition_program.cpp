// Finding and running the build of a program for another edition.
#include "tools/companion/edition/edition_program.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace edition {

std::string edition_program_path(const std::string& self, const std::string& program_name,
                                 Edition e) {
    const std::size_t slash = self.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : self.substr(0, slash);
    return folder + "/" + program_name + info(e).program_suffix;
}

std::string own_executable() {
    std::string path(4096, '\0');
    const ssize_t n = readlink("/proc/self/exe", path.data(), path.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= path.size())
        return "";
    path.resize(static_cast<std::size_t>(n));
    return path;
}

void run_edition_program(const std::string& program_name, Edition e,
                         const std::vector<std::string>& args, std::string& error) {
    const std::string self = own_executable();
    if (self.empty()) {
        error = i18n::tr("cannot tell where this program lies, to find its {1} edition", {info(e).name});
        return;
    }
    const std::string path = edition_program_path(self, program_name, e);
    const std::string name = program_name + info(e).program_suffix;
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(name.c_str()));
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::fflush(nullptr);
    execv(path.c_str(), argv.data());
    error = i18n::tr("cannot run the {1} edition's program {2}: {3}", {info(e).name, path, std::strerror(errno)});
}

int dispatch_edition(const std::string& program_name, std::vector<std::string>& args) {
    std::optional<Edition> wanted;
    std::string error;
    if (take_edition_option(args, wanted, error)) {
        if (!wanted || *wanted == linked_edition())
            return -1;
        run_edition_program(program_name, *wanted, args, error);
    }
    std::fprintf(stderr, "%s: %s\n", program_name.c_str(), error.c_str());
    return 2;
}

} // namespace edition
