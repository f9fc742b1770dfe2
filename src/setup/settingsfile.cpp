#include "setup/settingsfile.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>

#include "setup/commandline.h"
#include "base/settings.h"

namespace mirvo {

namespace fs = std::filesystem;

namespace {

// More than any hand-edited key could hold; a bigger file is not ours.
constexpr std::uintmax_t largestfile = 64 * 1024;

constexpr const char* notasettingsfile = "is not a settings file (no line of it is one)";

// The twelve options by their stored names, in the order the program reads
// and writes them. A flag has `flag`, a number `number` and its range.
struct SettingField {
    const char* name;
    bool Settings::*flag;
    int32_t Settings::*number;
    int32_t lowest, highest;
};

constexpr SettingField fields[] = {
    {"Run setup", &Settings::runsetup, nullptr, 0, 0},
    {"Full Screen", &Settings::fullscreen, nullptr, 0, 0},
    {"Always on top", &Settings::alwaysontop, nullptr, 0, 0},
    {"Fade", &Settings::fade, nullptr, 0, 0},
    {"Lupa", &Settings::magnifier, nullptr, 0, 0},
    {"Rotor-zoom", &Settings::rotorzoom, nullptr, 0, 0},
    {"Nosound", &Settings::nosound, nullptr, 0, 0},
    {"Volume", nullptr, &Settings::volume, 0, 100},
    {"Freq", nullptr, &Settings::freq, lowestfreq, highestfreq},
    {"Stereo", &Settings::stereo, nullptr, 0, 0},
    {"b16bit", &Settings::sixteenbits, nullptr, 0, 0},
    {"Window scale", nullptr, &Settings::windowscale, 0, highestwindowscale},
};

bool samename(std::string_view a, std::string_view b)
{
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) {
               return lower(x) == lower(y);
           });
}

const SettingField* findfield(std::string_view name)
{
    for (const SettingField& field : fields)
        if (samename(field.name, name)) return &field;
    return nullptr;
}

std::string header() { return std::string("[") + settingskey + "]"; }

std::string_view trim(std::string_view s)
{
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

bool printable(std::string_view s)
{
    return std::all_of(s.begin(), s.end(), [](char c) { return uint8_t(c) >= 0x20 && c != 0x7f; });
}

std::string errnotext() { return std::strerror(errno); }

// Writes all of text to fd; false on any short or failed write.
bool writeall(int fd, const std::string& text)
{
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}

// Reads fd to its end, or to `limit` bytes; false on a failed read.
bool readupto(int fd, size_t limit, std::string& text)
{
    text.assign(limit, '\0');
    size_t done = 0;
    while (done < limit) {
        ssize_t n = ::read(fd, text.data() + done, limit - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) break;
        done += size_t(n);
    }
    text.resize(done);
    return true;
}

// Temporary files are "<folder>/.<name>.saving-XXXXXXXX", so that a later
// save finds what a killed one left without touching anything else.
constexpr std::string_view tempmark = ".saving-";
constexpr size_t tempsuffixlength = 8;
constexpr std::string_view templetters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

std::string tempprefix(const fs::path& target) { return "." + target.filename().string() + std::string(tempmark); }

bool istempname(std::string_view name, std::string_view prefix)
{
    if (name.size() != prefix.size() + tempsuffixlength || !name.starts_with(prefix)) return false;
    name.remove_prefix(prefix.size());
    return name.find_first_not_of(templetters) == std::string_view::npos;
}

bool samefile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Removes the temporary files of saves killed before their rename: ours by
// name, plain files of this user, and not locked by a save still running.
void removestale(const fs::path& folder, const std::string& prefix)
{
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const fs::path& path = it->path();
        if (!istempname(path.filename().string(), prefix)) continue;
        int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat opened, named;
        if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_uid == ::geteuid() &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::lstat(path.c_str(), &named) == 0 && samefile(opened, named))
            ::unlink(path.c_str());
        ::close(fd);
    }
}

// Creates and locks a new temporary file in the folder. The lock tells a
// concurrent save's removestale that this file is in use; the name is checked
// again once locked, in case one removed it just before.
int createtemp(const fs::path& folder, const std::string& prefix, std::string& name)
{
    std::random_device random;
    std::uniform_int_distribution<size_t> letter(0, templetters.size() - 1);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string suffix(tempsuffixlength, ' ');
        for (char& c : suffix) c = templetters[letter(random)];
        name = (folder / (prefix + suffix)).string();
        // Mode 0666 lets the umask (or the folder's default ACL) decide, as for any new file.
        int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return -1;
        }
        struct stat opened, named;
        if (::flock(fd, LOCK_EX) == 0 && ::fstat(fd, &opened) == 0 && ::lstat(name.c_str(), &named) == 0 &&
            samefile(opened, named))
            return fd;
        ::close(fd);
    }
    errno = EEXIST;
    return -1;
}

// The file that `path` names once the symbolic links of its last part are
// followed; a link to a file not made yet names that file. `linked` tells
// whether a link was followed.
bool followlinks(const std::string& path, std::string& target, bool& linked)
{
    target = path;
    linked = false;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat link;
        if (::lstat(target.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return true;
        std::error_code error;
        fs::path next = fs::read_symlink(target, error);
        if (error) return false;
        target = (next.is_absolute() ? next : fs::path(target).parent_path() / next).string();
        linked = true;
    }
    errno = ELOOP;
    return false;
}

// A line only this key writes: its header or one of the twelve options.
bool oursline(std::string_view line)
{
    if (line == header()) return true;
    size_t equals = line.find('=');
    return equals != std::string_view::npos && printable(line) && findfield(trim(line.substr(0, equals)));
}

// True when the text holds lines, none of them ours: some other program's
// file, which a save must not replace. Blank and comment lines say nothing.
bool foreigntext(std::string_view text)
{
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    bool anyline = false;
    while (!text.empty()) {
        size_t end = std::min(text.find('\n'), text.size());
        std::string_view line = trim(text.substr(0, end));
        text.remove_prefix(std::min(end + 1, text.size()));
        if (line.empty() || line[0] == '#' || line[0] == ';') continue;
        if (oursline(line)) return false;
        anyline = true;
    }
    return anyline;
}

// Why loading refuses the file with this status, empty when it may be read.
std::string refusal(const struct stat& st)
{
    if (!S_ISREG(st.st_mode)) return "is not a plain file";
    if (std::uintmax_t(st.st_size) > largestfile) return "is too large to be a settings file";
    return "";
}

// Why a link to a file not made yet must not be followed, empty when it may:
// the new file would land in its folder, which must be the user's own.
std::string whyfolderrefused(const fs::path& folder)
{
    struct stat st;
    if (::stat(folder.c_str(), &st) != 0) return "leads to a folder that cannot be used: " + errnotext();
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) return "leads to a folder of another user";
    return "";
}

// Why the existing file at `target` (no link) must not be replaced, empty
// when a save may replace it. It is read again here rather than trusted from
// the load, which may not have happened or may be long past.
std::string whyleftalone(const std::string& target, const struct stat& st, bool linked)
{
    std::string why = refusal(st);
    if (!why.empty()) return why;
    // Through a link only into the user's own files: a link may lead anywhere.
    if (linked && st.st_uid != ::geteuid()) return "leads to a file of another user";
    int fd = ::open(target.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return "cannot be read: " + errnotext();
    struct stat opened;
    std::string text;
    bool read = ::fstat(fd, &opened) == 0 && samefile(opened, st) && readupto(fd, largestfile + 1, text);
    ::close(fd);
    if (!read) return "cannot be read";
    if (text.size() > largestfile) return "is too large to be a settings file";
    return foreigntext(text) ? notasettingsfile : "";
}

bool readint32(std::string_view text, int32_t& value, bool& toolarge)
{
    toolarge = false;
    if (text.starts_with('+')) {
        text.remove_prefix(1);
        if (text.starts_with('-')) return false;
    }
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    toolarge = error == std::errc::result_out_of_range;
    return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

} // namespace

SettingsFile::SettingsFile() : file(defaultpath()) {}

SettingsFile::SettingsFile(std::string path) : file(std::move(path)) {}

std::string SettingsFile::defaultpath()
{
    // The XDG rules ignore a relative configuration folder, and a relative
    // home would be the working folder's: the user database knows better.
    auto absolute = [](const char* path) { return path && path[0] == '/'; };
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (absolute(config)) return (fs::path(config) / "VKT" / "Mirvo2.conf").string();
    const char* home = std::getenv("HOME");
    if (!absolute(home)) {
        const passwd* user = ::getpwuid(::getuid());
        home = user ? user->pw_dir : nullptr;
    }
    if (!absolute(home)) return "";
    return (fs::path(home) / ".config" / "VKT" / "Mirvo2.conf").string();
}

bool SettingsFile::load()
{
    values.clear();
    problem.clear();
    if (file.empty()) {
        problem = "has no place: no home folder is known";
        return false;
    }
    struct stat st;
    if (::stat(file.c_str(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) return true; // a new key, empty
        problem = "cannot be read: " + errnotext();
        return false;
    }
    problem = refusal(st);
    if (!problem.empty()) return false;
    std::string text(size_t(st.st_size), '\0');
    std::ifstream in(file, std::ios::binary);
    if (!in.read(text.data(), std::streamsize(text.size()))) {
        problem = "cannot be read";
        return false;
    }
    return parse(text);
}

bool SettingsFile::parse(std::string_view text)
{
    values.clear();
    problem.clear();
    const std::string_view whole = text;
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3); // the byte order mark some editors add
    int ignored = 0;
    while (!text.empty()) {
        size_t end = std::min(text.find('\n'), text.size());
        std::string_view line = trim(text.substr(0, end));
        text.remove_prefix(std::min(end + 1, text.size()));
        if (line.empty() || line[0] == '#' || line[0] == ';' || line == header()) continue;
        size_t equals = line.find('=');
        std::string_view name = equals == std::string_view::npos ? "" : trim(line.substr(0, equals));
        if (name.empty() || !printable(line)) {
            ++ignored;
            continue;
        }
        setvalue(name, std::string(trim(line.substr(equals + 1)))); // a repeated name: the last line wins
    }
    if (foreigntext(whole))
        problem = notasettingsfile;
    else if (ignored > 0)
        problem = "holds " + std::to_string(ignored) + " unreadable line(s), ignored";
    std::string refused;
    for (const auto& [name, value] : values) {
        Settings scratch;
        std::string note;
        if (findfield(name) && !readsettingvalue(scratch, name, value, &note))
            refused += (refused.empty() ? "" : ", ") + name + "=" + value + " (" + note + ")";
    }
    if (!refused.empty()) problem += (problem.empty() ? "" : "; ") + ("has values it cannot take: " + refused);
    return problem.empty();
}

std::string SettingsFile::text() const
{
    std::string text = header() + "\n";
    for (const auto& [name, value] : values) text += name + "=" + value + "\n";
    return text;
}

bool SettingsFile::save()
{
    problem.clear();
    auto fail = [&](const std::string& what) {
        problem = what;
        return false;
    };
    if (file.empty()) return fail("has no place: no home folder is known");
    std::string target;
    bool linked = false;
    if (!followlinks(file, target, linked)) return fail("cannot be followed to its file: " + errnotext());
    fs::path folder = fs::path(target).parent_path();
    if (folder.empty()) folder = ".";

    struct stat old;
    bool exists = ::lstat(target.c_str(), &old) == 0;
    std::string why = exists ? whyleftalone(target, old, linked) : linked ? whyfolderrefused(folder) : "";
    if (!why.empty()) {
        // Said once: the program saves more than once on some ways out.
        problem = leftalonesaid ? "" : why + "; it is left as it is and the settings are not stored";
        leftalonesaid = true;
        return false;
    }
    std::error_code error;
    if (!linked) fs::create_directories(folder, error);
    if (error) return fail("folder cannot be created: " + error.message());
    // A file made read-only keeps its settings, also for a user (root) the
    // permissions would not stop.
    if (exists && ((old.st_mode & 0222) == 0 || (::access(target.c_str(), W_OK) != 0 && errno == EACCES)))
        return fail("is read-only; the settings are not stored");

    const std::string prefix = tempprefix(target);
    removestale(folder, prefix);
    std::string temp;
    int fd = createtemp(folder, prefix, temp);
    if (fd < 0) return fail("cannot be written: " + errnotext());
    if (exists) {
        // Owner and group as before, as far as this user may give them, then
        // the mode (a change of owner clears its set-id bits).
        if (::fchown(fd, old.st_uid, old.st_gid) != 0) (void)!::fchown(fd, uid_t(-1), old.st_gid);
        ::fchmod(fd, old.st_mode & 07777);
    }
    bool written = writeall(fd, text()) && ::fsync(fd) == 0;
    if (!written) problem = "cannot be written: " + errnotext();
    if (written && ::rename(temp.c_str(), target.c_str()) != 0) {
        written = false;
        problem = "cannot be replaced: " + errnotext();
    }
    if (!written) ::unlink(temp.c_str());
    // Closing drops the lock, so the temporary file is unlinked or renamed first.
    if (::close(fd) != 0 && written) {
        written = false;
        problem = "cannot be written: " + errnotext();
    }
    if (!written) return false;
    // Make the rename itself durable.
    int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

std::string* SettingsFile::slot(std::string_view name)
{
    for (auto& [key, value] : values)
        if (samename(key, name)) return &value;
    return nullptr;
}

const std::string* SettingsFile::value(std::string_view name) const
{
    return const_cast<SettingsFile*>(this)->slot(name);
}

void SettingsFile::setvalue(std::string_view name, std::string text)
{
    if (std::string* old = slot(name))
        *old = std::move(text);
    else
        values.emplace_back(name, std::move(text));
}

bool readsettingvalue(Settings& s, std::string_view name, std::string_view text, std::string* note)
{
    auto refuse = [&](std::string why) {
        if (note) *note = std::move(why);
        return false;
    };
    const SettingField* field = findfield(name);
    if (!field) return refuse("not a setting");
    const Settings defaults;
    int32_t number = 0;
    bool toolarge = false;
    bool readable = readint32(text, number, toolarge);
    if (field->flag) {
        s.*field->flag = readable ? number != 0 : defaults.*field->flag;
    } else {
        bool inrange = readable && number >= field->lowest && number <= field->highest;
        s.*field->number = inrange ? number : defaults.*field->number;
        if (readable && !inrange)
            return refuse("not from " + std::to_string(field->lowest) + " to " + std::to_string(field->highest));
    }
    if (!readable) return refuse(toolarge ? "a number too large" : "not a number");
    return true;
}

void readsettings(const SettingsFile& key, Settings& s)
{
    s = Settings{};
    for (const SettingField& field : fields)
        if (const std::string* text = key.value(field.name)) readsettingvalue(s, field.name, *text);
}

void writesettings(SettingsFile& key, const Settings& s)
{
    for (const SettingField& field : fields)
        key.setvalue(field.name, std::to_string(field.flag ? int32_t(s.*field.flag) : s.*field.number));
}

int findparam(const std::vector<std::string>& args, const std::string& text)
{
    for (size_t i = 0; i < args.size(); ++i)
        if (samename(args[i], text)) return int(i) + 1;
    return -1;
}

} // namespace mirvo
