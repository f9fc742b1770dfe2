/*
 * Builds a single web page from a player page and the disk. webpage replaces the title marker with
 * the escaped title and the disk marker with three script elements, each holding one archive
 * base64-encoded. writewebpage reads the player, refuses one without a disk marker, and writes the
 * result through a temporary file. findplayer and disktitle locate the player and the disk's title
 * for callers.
 */
#include "webpage.h"

#include <fstream>
#include <iterator>
#include <sstream>

#include "base/cp1250.h"
#include "description.h"

namespace mirvo {

namespace fs = std::filesystem;

namespace {

// What the player holds in place of the disk and its title.
constexpr std::string_view diskmarker = "<!--@MIRVO_DISK@-->";
constexpr std::string_view titlemarker = "@MIRVO_TITLE@";
// The page's title when the disk gives none.
constexpr const char* untitled = "Mirvo ][";
// Base64 lines of this many characters keep the page readable in an editor.
constexpr size_t base64line = 76;

std::string base64(const std::vector<uint8_t>& bytes)
{
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // Four digits per three bytes, plus one newline per 57 bytes (19 groups) and a little slack.
    out.reserve(bytes.size() / 3 * 4 + bytes.size() / 57 + 8);
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const uint32_t n = uint32_t(bytes[i]) << 16 | (i + 1 < bytes.size() ? uint32_t(bytes[i + 1]) << 8 : 0) |
                           (i + 2 < bytes.size() ? bytes[i + 2] : 0);
        out += digits[n >> 18 & 63];
        out += digits[n >> 12 & 63];
        // Padding: a last group of two bytes ends in one '=', of one byte in two.
        out += i + 1 < bytes.size() ? digits[n >> 6 & 63] : '=';
        out += i + 2 < bytes.size() ? digits[n & 63] : '=';
        // A newline after every 19 groups of four gives lines of 76 characters.
        if ((i / 3 + 1) % (base64line / 4) == 0) out += '\n';
    }
    return out;
}

void appendutf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | c >> 6);
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xE0 | c >> 12);
        out += char(0x80 | (c >> 6 & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// Windows-1250 text as HTML text in UTF-8.
std::string htmltext(std::string_view packed)
{
    std::string out;
    // The markup characters are escaped before conversion, so a title cannot add tags to the page.
    for (unsigned char c : packed) {
        if (c == '&') out += "&amp;";
        else if (c == '<') out += "&lt;";
        else if (c == '>') out += "&gt;";
        else if (c == '"') out += "&quot;";
        else appendutf8(out, cp1250tounicode(c));
    }
    return out;
}

std::string archiveelement(const char* name, const std::vector<StoredEntry>& entries)
{
    std::vector<uint8_t> archive;
    // The sink gathers every piece into one buffer and returns true on each call.
    writearchive(views(entries), [&](std::span<const uint8_t> piece) {
        archive.insert(archive.end(), piece.begin(), piece.end());
        return true;
    });
    return std::string("<script type=\"application/octet-stream\" id=\"mirvo2-") + name + "\">\n" +
           base64(archive) + "\n</script>\n";
}

std::string readwhole(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) return {};
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

fs::path findplayer(const std::vector<fs::path>& folders)
{
    for (const fs::path& folder : folders) {
        std::error_code error;
        // The error_code form makes a folder that cannot be examined count as not holding the
        // player, instead of throwing.
        if (fs::is_regular_file(folder / playername, error)) return folder / playername;
    }
    return {};
}

std::string webpage(const std::string& player, const DiskArchives& disk, const std::string& title)
{
    std::string page = player;
    const size_t at = page.find(titlemarker);
    // Only the first occurrence of each marker is replaced. An empty title puts untitled in as it
    // stands.
    if (at != std::string::npos) page.replace(at, titlemarker.size(), title.empty() ? untitled : htmltext(title));
    const size_t diskat = page.find(diskmarker);
    if (diskat != std::string::npos)
        page.replace(diskat, diskmarker.size(),
                     archiveelement("gfx.dat", disk.gfx) + archiveelement("doc.dat", disk.doc) +
                         archiveelement("mus.dat", disk.mus));
    return page;
}

bool writewebpage(const fs::path& player, const DiskArchives& disk, const std::string& title, const fs::path& out,
                  std::string& error)
{
    const std::string text = readwhole(player);
    // readwhole gives empty text on failure, so an unreadable player and one without the marker
    // give the same error.
    if (text.find(diskmarker) == std::string::npos) {
        error = "the player \"" + player.string() + "\" cannot be read or holds no place for a disk";
        return false;
    }
    const std::string page = webpage(text, disk, title);
    // The page is written beside out and renamed into place, so a failed write never leaves a
    // half-written page under out's name.
    const fs::path part = out.string() + ".part";
    {
        std::ofstream file(part, std::ios::binary | std::ios::trunc);
        file.write(page.data(), std::streamsize(page.size()));
        file.close();
        if (!file) {
            std::error_code ignored;
            fs::remove(part, ignored);
            error = "cannot write \"" + out.string() + "\"";
            return false;
        }
    }
    std::error_code renamed;
    fs::rename(part, out, renamed);
    if (renamed) {
        // The rename's error is reused for the removal, whose own result is ignored; the reported
        // error is the same.
        fs::remove(part, renamed);
        error = "cannot write \"" + out.string() + "\"";
        return false;
    }
    return true;
}

std::string disktitle(const fs::path& source)
{
    std::error_code error;
    // A folder source reads its description file; any other source is read as the description
    // itself, and its problems are dropped.
    const fs::path file = fs::is_directory(source, error) ? source / descriptionname : source;
    std::vector<DiskProblem> problems;
    return readdescription(readwhole(file), file.string(), problems).title;
}

} // namespace mirvo
