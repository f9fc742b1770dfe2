/*
 * Keeps the program's settings as name=value lines in a text file under the user's configuration
 * folder. load reads the file into the ordered list values, skipping blank lines, comments and the
 * section header, and reports unreadable lines through problem. The read and write calls look
 * names up in that list without regard to letter case. save rebuilds the whole file and replaces
 * the old one through a temporary file and a rename. readsettings and writesettings map tsettings
 * fields to named values, so load comes before readsettings and writesettings before save.
 */
#include "mirvo2setup/settingsfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "mirvo2share/mirvo2share.h"

namespace {

// More than any hand-edited key could hold; a bigger file is not ours.
constexpr std::uintmax_t largestfile = 64 * 1024;

std::string header() { return std::string("[") + settingskey + "]"; }

std::string trim(std::string_view s)
{
    // Only spaces, tabs and carriage returns are trimmed, so lines ending in CR LF read the same
    // as LF lines.
    auto isspace = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!s.empty() && isspace(s.front())) s.remove_prefix(1);
    while (!s.empty() && isspace(s.back())) s.remove_suffix(1);
    return std::string(s);
}

bool printable(std::string_view s)
{
    // Rejects control characters and DEL; bytes from 0x80 up pass because they are compared as
    // unsigned.
    return std::all_of(s.begin(), s.end(), [](char c) { return uint8_t(c) >= 0x20 && c != 0x7f; });
}

std::string errnotext() { return std::strerror(errno); }

// Writes all of text to fd; false on any short or failed write.
bool writeall(int fd, const std::string& text)
{
    size_t done = 0;
    while (done < text.size()) {
        // Retries on EINTR; a write of zero bytes counts as failure, so the loop cannot spin.
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}

} // namespace

SettingsFile::SettingsFile() : file(defaultpath()) {}

SettingsFile::SettingsFile(std::string path) : file(std::move(path)) {}

std::string SettingsFile::defaultpath()
{
    std::filesystem::path folder;
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    // The XDG rules ignore a relative configuration folder.
    if (config && config[0] == '/')
        folder = config;
    else if (home && home[0])
        folder = std::filesystem::path(home) / ".config";
    else
        folder = ".config";
    // With HOME=/home/u and no absolute XDG_CONFIG_HOME this is /home/u/.config/VKT/Mirvo2.conf;
    // with neither set, it is relative to the working folder.
    return (folder / "VKT" / "Mirvo2.conf").string();
}

bool SettingsFile::load()
{
    // Cleared first, so values never mix with an earlier load.
    values.clear();
    problem.clear();
    std::error_code error;
    auto status = std::filesystem::status(file, error);
    // A missing file is a new key: success with no values.
    if (!std::filesystem::exists(status)) return true; // a new key, empty
    if (std::filesystem::is_directory(status)) {
        problem = "is a folder, not a settings file";
        return false;
    }
    auto size = std::filesystem::file_size(file, error);
    if (error || size > largestfile) {
        problem = error ? "cannot be read: " + error.message() : "is too large to be a settings file";
        return false;
    }
    std::string text(size, '\0');
    std::ifstream in(file, std::ios::binary);
    if (!in.read(text.data(), std::streamsize(size))) {
        problem = "cannot be read";
        return false;
    }
    int ignored = 0;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = std::min(text.find('\n', start), text.size());
        std::string line = trim(std::string_view(text).substr(start, end - start));
        start = end + 1;
        // "[Other]" is not skipped here: it has no '=', so it counts as an unreadable line.
        if (line.empty() || line[0] == '#' || line[0] == ';' || line == header()) continue;
        size_t equals = line.find('=');
        // The split is at the first '=', so the value may hold more '=' signs; a line like "=5"
        // has an empty name and is unreadable.
        std::string name = equals == std::string::npos ? "" : trim(std::string_view(line).substr(0, equals));
        // The whole trimmed line is checked, so an inner tab, as in "Volume=\t50", makes the line
        // unreadable.
        if (name.empty() || !printable(line)) {
            ++ignored;
            continue;
        }
        std::string value = trim(std::string_view(line).substr(equals + 1));
        // Names match regardless of case, so "fade" after "Fade" replaces the value while the
        // first spelling of the name is kept.
        if (std::string* old = slot(name))
            *old = value; // a repeated name: the last line wins
        else
            values.emplace_back(name, value);
    }
    // The readable lines stay in values; false here only reports the ignored ones.
    if (ignored > 0) {
        problem = "holds " + std::to_string(ignored) + " unreadable line(s), ignored";
        return false;
    }
    return true;
}

bool SettingsFile::save()
{
    problem.clear();
    // Rebuilt from values alone, so comments and unreadable lines of the loaded file are not kept.
    std::string text = header() + "\n";
    for (const auto& [name, value] : values) text += name + "=" + value + "\n";

    std::filesystem::path target(file);
    std::error_code error;
    if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), error);
    if (error) {
        problem = "folder cannot be created: " + error.message();
        return false;
    }
    // mkstemp replaces the X's in place, hence temp's own buffer; the same folder lets rename
    // replace the file in one step.
    std::string temp = file + ".XXXXXX";
    int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        problem = "cannot be written: " + errnotext();
        return false;
    }
    // The mode is set explicitly because mkstemp creates an owner-only file; fsync makes the
    // contents durable before the rename exposes them.
    bool written = ::fchmod(fd, 0644) == 0 && writeall(fd, text) && ::fsync(fd) == 0;
    if (!written) problem = "cannot be written: " + errnotext();
    // A failed close after a good write still fails the save; when the write already failed, its
    // message is kept.
    if (::close(fd) != 0 && written) {
        written = false;
        problem = "cannot be written: " + errnotext();
    }
    // The rename replaces the target in one step, so readers see the old file or the complete new
    // one.
    if (written && ::rename(temp.c_str(), file.c_str()) != 0) {
        written = false;
        problem = "cannot be replaced: " + errnotext();
    }
    // On any failure the temporary file is removed and the old settings file is left as it was.
    if (!written) {
        ::unlink(temp.c_str());
        return false;
    }
    // Make the rename itself durable.
    int folder = ::open(target.has_parent_path() ? target.parent_path().c_str() : ".", O_RDONLY | O_DIRECTORY);
    // A folder that cannot be opened is no failure, since the new file is already in place.
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
}

// Value names match without regard to letter case, as in the registry.
std::string* SettingsFile::slot(const std::string& name)
{
    // Compares after lower-casing each byte, so "VOLUME" matches "Volume".
    auto samename = [&](const std::string& key) {
        return key.size() == name.size() && std::equal(key.begin(), key.end(), name.begin(), [](char a, char b) {
                   return std::tolower(uint8_t(a)) == std::tolower(uint8_t(b));
               });
    };
    for (auto& [key, value] : values)
        if (samename(key)) return &value;
    return nullptr;
}

const std::string* SettingsFile::find(const std::string& name) const
{
    // slot does not change the object; casting away const only reuses its lookup.
    return const_cast<SettingsFile*>(this)->slot(name);
}

int32_t SettingsFile::readinteger(const std::string& name, int32_t def) const
{
    const std::string* text = find(name);
    if (!text || text->empty()) return def;
    const char* first = text->data();
    const char* last = first + text->size();
    // from_chars rejects a leading '+', so it is skipped here: "+5" gives 5, while "5x", " 5" or a
    // number beyond int32 give def.
    if (*first == '+') ++first;
    int32_t value = 0;
    auto [end, error] = std::from_chars(first, last, value);
    if (error != std::errc() || end != last) return def;
    return value;
}

// Any nonzero integer is true; text that is not an integer, like "yes", gives def.
bool SettingsFile::readbool(const std::string& name, bool def) const { return readinteger(name, def ? 1 : 0) != 0; }

void SettingsFile::writeinteger(const std::string& name, int32_t value)
{
    // An existing name, in any letter case, is overwritten in place and keeps its spelling;
    // otherwise it is appended.
    if (std::string* old = slot(name))
        *old = std::to_string(value);
    else
        values.emplace_back(name, std::to_string(value));
}

void SettingsFile::writebool(const std::string& name, bool value) { writeinteger(name, value ? 1 : 0); }

void readsettings(const SettingsFile& key, tsettings& s)
{
    // Supplies the value for each name that is missing or unreadable.
    const tsettings defaults;
    s.runsetup = key.readbool("Run setup", defaults.runsetup);
    s.fullscreen = key.readbool("Full Screen", defaults.fullscreen);
    s.alwaysontop = key.readbool("Always on top", defaults.alwaysontop);
    s.fade = key.readbool("Fade", defaults.fade);
    s.lupa = key.readbool("Lupa", defaults.lupa);
    s.rotorzoom = key.readbool("Rotor-zoom", defaults.rotorzoom);
    s.nosound = key.readbool("Nosound", defaults.nosound);
    s.volume = key.readinteger("Volume", defaults.volume);
    // A volume outside 0..100 becomes 100, not the default.
    if (s.volume < 0 || s.volume > 100) s.volume = 100;
    s.freq = key.readinteger("Freq", defaults.freq);
    s.stereo = key.readbool("Stereo", defaults.stereo);
    s.b16bit = key.readbool("b16bit", defaults.b16bit);
}

void writesettings(SettingsFile& key, const tsettings& s)
{
    key.writebool("Run setup", s.runsetup);
    key.writebool("Full Screen", s.fullscreen);
    key.writebool("Always on top", s.alwaysontop);
    key.writebool("Fade", s.fade);
    key.writebool("Lupa", s.lupa);
    key.writebool("Rotor-zoom", s.rotorzoom);
    key.writebool("Nosound", s.nosound);
    key.writeinteger("Volume", s.volume);
    key.writeinteger("Freq", s.freq);
    key.writebool("Stereo", s.stereo);
    key.writebool("b16bit", s.b16bit);
}

// Returns the 1-based position of the first argument equal to text regardless of case, or -1; args
// {"a", "-Setup"} with "-setup" give 2.
int findparam(const std::vector<std::string>& args, const std::string& text)
{
    auto lower = [](std::string s) {
        for (char& c : s) c = char(std::tolower(uint8_t(c)));
        return s;
    };
    for (size_t i = 0; i < args.size(); ++i)
        if (lower(args[i]) == lower(text)) return int(i) + 1;
    return -1;
}
