#pragma once
// The bytes of what goes into a disk: a file the description names, mapped
// rather than copied, or bytes the tool made. Shared by every entry that
// stores them, so a module of hundreds of megabytes goes from its file to
// the archive without a copy of the tool's own.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <vector>

namespace mirvo {

class FileBytes {
public:
    explicit FileBytes(std::vector<uint8_t> made) : owned(std::move(made)) {}
    ~FileBytes();
    FileBytes(const FileBytes&) = delete;
    FileBytes& operator=(const FileBytes&) = delete;

    // The file's `size` bytes, mapped read-only; nothing when it cannot be
    // opened or mapped. Should the file shrink while mapped, the system
    // stops the tool (SIGBUS) before its archives replace anything.
    static std::shared_ptr<const FileBytes> map(const std::filesystem::path& file, size_t size);

    const uint8_t* data() const { return mapped ? mapped : owned.data(); }
    size_t size() const { return mapped ? mappedsize : owned.size(); }
    std::span<const uint8_t> span() const { return {data(), size()}; }
    operator std::span<const uint8_t>() const { return span(); }

    // Appends the bytes to the open file fd: those of a file are copied by
    // the kernel from the file, as cat does, never through the tool's
    // memory. 0 or the error.
    int copyto(int fd) const;

private:
    FileBytes() = default;

    std::vector<uint8_t> owned;
    const uint8_t* mapped = nullptr;
    size_t mappedsize = 0;
    std::filesystem::path source; // the mapped file
};

using SharedBytes = std::shared_ptr<const FileBytes>;

// Writes all of the bytes to the open file fd; 0 or the error.
int writeall(int fd, std::span<const uint8_t> bytes);

} // namespace mirvo
