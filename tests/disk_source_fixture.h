/*
 * Builds a complete source folder for the disk tool in a temporary folder on construction, with
 * disk.txt set to standard(). Tests may overwrite disk.txt through description() before calling
 * make(). make() runs the built mirvo2-mkdisk on the folder and writes into the folder's out/
 * subfolder, so entry(), textentry() and file() of out/ only see results after a make() that
 * succeeded. Each entry() call reopens the named archive under out/ and looks the name up in it.
 */
#pragma once
// A small disk source folder made in a temporary folder: modules in three
// formats, UTF-8 texts with Polish letters (and one character the code page
// lacks), an icon in the text form, a cover, and the disk.txt naming them;
// and a way to run mirvo2-mkdisk on it.
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "archives/archive.h"
#include "module_fixtures.h"
#include "platform/png.h"
#include "test_data.h"

namespace mirvo {

struct DiskSource {
    DiskSource()
    {
        // out is created here too, since make() points the tool's -o at it.
        for (const char* sub : {"music", "texts", "pictures", "out"}) std::filesystem::create_directories(folder.path / sub);
        folder.write("music/tone.mod", modulefixtures::mod("Tone Mod"));
        folder.write("music/plain.s3m", modulefixtures::s3m(""));
        // The XM module comes from the build's stage folder, so the build must have staged it
        // before this fixture is constructed.
        std::filesystem::copy_file(MIRVO_BUILD_DIR "/stage/mus/kosmos.xm", folder.path / "music/space.xm");
        text("texts/witaj.txt", "Witajcie!\nZażółć gęślą jaźń.\nMañana\n");
        // This text starts with the UTF-8 byte order mark and ends its lines with CR LF, so
        // reading meets both.
        text("texts/hello.txt", "\xEF\xBB\xBFHello\r\nthere\r\n");
        text("texts/greets.txt", "Hi to all\nwho read this\n\nand to you\n");
        Bitmap cover(800, 200);
        for (int y = 0; y < cover.height; ++y)
            for (int x = 0; x < cover.width; ++x) cover.at(x, y)[2] = 255; // red
        savepng(cover, folder.file("pictures/cover.png"));
        std::string icon = "icon star\n";
        // Below its header line the icon is 32 rows of 32 characters: 16 rows of '#' above 16 rows
        // of '.'.
        for (int row = 0; row < 32; ++row) icon += std::string(32, row < 16 ? '#' : '.') + "\n";
        text("pictures/star.txt", icon);
        description(standard());
    }

    static std::string standard()
    {
        // Entries and modules appear both with a bare path and with fields before the path. The
        // entry's icon name Star matches the icon line, so each form gets read.
        return "# a test disk\n"
               "title: Wiosna\n"
               "heading: ~ teksty ~\n"
               "entry: Witaj | po polsku | Star | texts/witaj.txt\n"
               "entry: Hello | texts/hello.txt\n"
               "module: music/tone.mod\n"
               "module: Drugi | z S3M | music/plain.s3m\n"
               "module: Kosmos | z XM | music/space.xm\n"
               "cover: pictures/cover.png\n"
               "icon: Star | pictures/star.txt\n"
               "greetings: texts/greets.txt\n";
    }

    void text(const std::string& name, const std::string& content) const
    {
        folder.write(name, std::vector<uint8_t>(content.begin(), content.end()));
    }
    void description(const std::string& content) const { text("disk.txt", content); }

    // Runs mirvo2-mkdisk on the folder, writing into out/; gives its status
    // and everything it printed.
    int make(const std::string& options = "", std::string* printed = nullptr) const
    {
        // 2>&1 folds the tool's error output into what is read back.
        const std::string command = std::string(MIRVO_BUILD_DIR "/mirvo2-mkdisk ") + folder.path.string() + " -o " +
                                    out() + " --stock " MIRVO_BUILD_DIR " " + options + " 2>&1";
        FILE* p = ::popen(command.c_str(), "r");
        if (!p) return -1;
        std::string all;
        char buffer[512];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) all.append(buffer, n);
        const int status = ::pclose(p);
        if (printed) *printed = all;
        // -1 means popen failed or the tool did not exit normally, for example on a signal. An
        // exit code lies in 0 to 255, so it never collides with -1.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string out() const { return folder.file("out"); }

    std::optional<std::vector<uint8_t>> entry(const std::string& archive, const std::string& name) const
    {
        Archive data(out() + "/" + archive);
        return data.find(name);
    }
    std::string textentry(const std::string& archive, const std::string& name) const
    {
        const auto bytes = entry(archive, name);
        return bytes ? std::string(bytes->begin(), bytes->end()) : "<missing>";
    }
    std::vector<uint8_t> file(const std::string& name) const
    {
        std::ifstream in(folder.file(name), std::ios::binary);
        // A file that cannot be opened yields an empty vector.
        return {std::istreambuf_iterator<char>(in), {}};
    }

    TempFolder folder;
};

} // namespace mirvo
