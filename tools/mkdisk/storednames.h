#pragma once
// The names the maker's documents and modules are stored under. The program
// finds some entries by fixed names (the lists, the help text, the setup
// panel's switch names, the start and closing modules); everything else is
// stored under a name chosen here: the file's own name where it is free, else
// the nearest free one. A maker never has to know the fixed names, and a file
// called help.txt or e.xm cannot take the place of the program's own.
#include <map>
#include <set>
#include <string>

namespace mirvo {

class StoredNames {
public:
    // Names no chosen name may take.
    explicit StoredNames(std::set<std::string> fixed) : taken(std::move(fixed)) {}

    // A name the maker gave on purpose (a `text:` file's own name): taken as
    // it is, even a fixed one; a second file under it is the archive's clash.
    void claim(const std::string& path, const std::string& name);

    // The name the file at `path` is stored under; the same path always gets
    // the same name. Characters an entry name cannot hold become '_'; a
    // taken name gets "-2", "-3", ... before its extension.
    std::string choose(const std::string& path);

private:
    std::set<std::string> taken;
    std::map<std::string, std::string> bypath;
};

// What an entry name may hold: printable ASCII but space and the double
// quote (the lists' field separator); '@' may not start one (the program's
// special music entries).
bool plainentryname(const std::string& name);

} // namespace mirvo
