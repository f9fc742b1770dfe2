#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct tsettings;

// The one key of the disk, "SOFTWARE\VKT\Mirvo2", as a text file a user can
// edit: a header line with the key, then one "name=value" line a value.
// Values are text; booleans "1"/"0", integers in decimal.
//
// Nothing here ever stops the program: what cannot be read is left to the
// defaults, and what goes wrong is described in `problem` for the caller to
// report.
class SettingsFile {
public:
    // The user's file: $XDG_CONFIG_HOME/VKT/Mirvo2.conf, else ~/.config/VKT/Mirvo2.conf.
    SettingsFile();
    explicit SettingsFile(std::string path);

    static std::string defaultpath();

    // Reads the file; a missing file is an empty key. False when the file
    // exists but could not be read whole or held lines that mean nothing.
    bool load();
    // Writes every value atomically: a temporary file beside the real one is
    // written, flushed to disk and renamed over it, so a crash leaves either
    // the old or the new file. Creates the folder when needed.
    bool save();

    // TRegIniFile-style access: the default when the value is missing or not an integer.
    int32_t readinteger(const std::string& name, int32_t def) const;
    bool readbool(const std::string& name, bool def) const;
    void writeinteger(const std::string& name, int32_t value);
    void writebool(const std::string& name, bool value);

    const std::string& path() const { return file; }
    std::string problem; // what went wrong in the last load or save, empty when nothing

private:
    std::string* slot(const std::string& name);
    const std::string* find(const std::string& name) const;

    std::string file;
    std::vector<std::pair<std::string, std::string>> values; // in file order
};

// Text of the key's header line.
inline constexpr const char* settingskey = "SOFTWARE\\VKT\\Mirvo2";

// The record from the key by the reading rules of the disk's options: a
// missing or non-numeric value gives the field's default, a boolean is any
// non-zero number, a volume outside 0..100 becomes 100, the rate is kept as is.
void readsettings(const SettingsFile& key, tsettings& s);
// All eleven values, in the order readsettings reads them.
void writesettings(SettingsFile& key, const tsettings& s);

// Position (1 = first) of the first argument equal to text ignoring letter
// case, -1 when none matches.
int findparam(const std::vector<std::string>& args, const std::string& text);
