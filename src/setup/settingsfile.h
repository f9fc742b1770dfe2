#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace mirvo {

struct Settings;

// The one key of the disk, "SOFTWARE\VKT\Mirvo2", as a text file a user can
// edit: a header line with the key, then one "name=value" line a value.
// Values are text; booleans "1"/"0", integers in decimal. Names match without
// regard to letter case, as in the registry.
//
// Nothing here ever stops the program: what cannot be read is left to the
// defaults, and what goes wrong is described in `problem` for the caller to
// report.
class SettingsFile {
public:
    // The user's file: $XDG_CONFIG_HOME/VKT/Mirvo2.conf, else
    // $HOME/.config/VKT/Mirvo2.conf, else the same under the home folder of
    // the user database.
    SettingsFile();
    explicit SettingsFile(std::string path);

    // Empty when no home folder is known: the settings are then neither read
    // nor stored, rather than kept in whatever the working folder is.
    static std::string defaultpath();

    // Reads the file; a missing file is an empty key. False when the file
    // exists but could not be read whole, held lines that mean nothing, or
    // gave one of the disk's options a value it cannot take (see
    // readsettingvalue); everything readable is kept all the same.
    bool load();
    // load() on text in memory.
    bool parse(std::string_view text);
    // The file as save() writes it.
    std::string text() const;
    // Writes every value atomically: a temporary file beside the real one is
    // written, flushed to disk and renamed over it, so a crash leaves either
    // the old or the new file, and the next save removes what a killed one
    // left. A symbolic link is followed: its target is replaced, the link
    // stays. The file keeps its mode; a new one gets the umask's. Creates the
    // folder when needed.
    //
    // A file that is not the key's is never replaced: one that load() would
    // refuse (not a plain file, too large, no line of it a settings line), one
    // made read-only, and, through a link, anything but a plain file of this
    // user or a new file in a folder of this user. Such a refusal is described
    // in `problem` once; later saves refusing it leave `problem` empty.
    bool save();

    // The stored text of a value, nullptr when there is none.
    const std::string* value(std::string_view name) const;
    void setvalue(std::string_view name, std::string text);

    const std::string& path() const { return file; }
    std::string problem; // what went wrong in the last load or save, empty when nothing

private:
    std::string* slot(std::string_view name);

    std::string file;
    bool leftalonesaid = false;
    std::vector<std::pair<std::string, std::string>> values; // in file order
};

// Text of the key's header line.
inline constexpr const char* settingskey = "SOFTWARE\\VKT\\Mirvo2";

// The range of "Freq" the audio output can play; other rates give the default.
inline constexpr int32_t lowestfreq = 8000;
inline constexpr int32_t highestfreq = 192000;

// Reads one stored value, by its stored name ("Lupa", "Volume", ...), into
// its field of `s`, as the settings file reads it: the text is a 32-bit
// decimal integer with an optional sign; a flag is true for any non-zero
// number; "Volume" is 0..100 and "Freq" lowestfreq..highestfreq. A text that
// is not such a number, or a number out of its range, sets the field to its
// default. Returns true when the value was taken as written; otherwise `note`
// (when given) says why, and a name that is none of the twelve changes
// nothing.
bool readsettingvalue(Settings& s, std::string_view name, std::string_view text, std::string* note = nullptr);

// The record from the key: the defaults, then every stored value by
// readsettingvalue.
void readsettings(const SettingsFile& key, Settings& s);
// All twelve values, in the order the program has always read them (the
// window's scale, new, last).
void writesettings(SettingsFile& key, const Settings& s);

// Position (1 = first) of the first argument equal to text ignoring letter
// case, -1 when none matches.
int findparam(const std::vector<std::string>& args, const std::string& text);

} // namespace mirvo
