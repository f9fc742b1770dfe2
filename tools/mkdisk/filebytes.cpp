#include "filebytes.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mirvo {

FileBytes::~FileBytes()
{
    if (mapped) ::munmap(const_cast<uint8_t*>(mapped), mappedsize);
}

std::shared_ptr<const FileBytes> FileBytes::map(const std::filesystem::path& file, size_t size)
{
    // Nothing to map: an empty file is an empty entry.
    if (size == 0) return std::make_shared<const FileBytes>(std::vector<uint8_t>());
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    // Changed since its size was taken: past a shorter file's end the
    // mapping would fault.
    struct stat facts;
    if (::fstat(fd, &facts) != 0 || !S_ISREG(facts.st_mode) || uintmax_t(facts.st_size) != size) {
        ::close(fd);
        return nullptr;
    }
    void* at = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    ::close(fd); // the mapping keeps the file
    if (at == MAP_FAILED) return nullptr;
    // Read front to back: the kernel reads ahead.
    ::madvise(at, size, MADV_SEQUENTIAL);
    std::shared_ptr<FileBytes> bytes(new FileBytes());
    bytes->mapped = static_cast<const uint8_t*>(at);
    bytes->mappedsize = size;
    return bytes;
}

} // namespace mirvo
