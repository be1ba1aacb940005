/*
 * Takes memory from the system in whole pages, both for StoreArea and for long copies. An area
 * stores only the size asked for; resize and reset work out the mapped length from it again, so
 * the rounding must give the same result for the same size and huge_ flag.
 */
#include "store_area.h"

#include <cstring>
#include <sys/mman.h>
#include <unistd.h>

namespace {
std::size_t pageSize() {
    static const std::size_t size = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    return size;
}

std::size_t pagesOf(std::size_t bytes) {
    const std::size_t page = pageSize();
    // With 4096-byte pages, 4096 stays 4096 and 4097 becomes 8192.
    return (bytes + page - 1) / page * page;
}

constexpr std::size_t kHugePage = std::size_t{2} << 20;
} // namespace

StoreArea StoreArea::withHugePages() {
    StoreArea area;
    area.huge_ = true;
    return area;
}

std::size_t StoreArea::mappedBytes(std::size_t bytes) const {
    return huge_ ? (bytes + kHugePage - 1) / kHugePage * kHugePage : pagesOf(bytes);
}

bool StoreArea::resize(std::size_t bytes) {
    if (bytes == 0) {
        reset();
        return true;
    }
    void* area = MAP_FAILED;
    if (!data_) {
        area = mmap(nullptr, mappedBytes(bytes), PROT_READ | PROT_WRITE,
                    MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (area != MAP_FAILED && huge_) madvise(area, mappedBytes(bytes), MADV_HUGEPAGE);
    } else if (mappedBytes(bytes) == mappedBytes(size_)) {
        area = data_;
    } else {
        // The mapping may move, so pointers taken from get() earlier may no longer hold after a
        // resize.
        area = mremap(data_, mappedBytes(size_), mappedBytes(bytes), MREMAP_MAYMOVE);
    }
    if (area == MAP_FAILED) return false;
    const std::size_t kept = size_ < bytes ? size_ : bytes;
    // Both members must be set before zero runs, as it works on data_ and clips to size_.
    data_ = static_cast<std::uint8_t*>(area);
    size_ = bytes;
    // The last page may hold bytes written before a shrink.
    if (kept < bytes) zero(kept, bytes - kept);
    return true;
}

void StoreArea::reset() {
    if (data_) munmap(data_, mappedBytes(size_));
    data_ = nullptr;
    size_ = 0;
}

void StoreArea::zero(std::size_t first, std::size_t count) {
    if (!data_ || first >= size_) return;
    // Compared by subtraction, so that a huge count cannot overflow first + count.
    if (count > size_ - first) count = size_ - first;
    const std::size_t page = pageSize();
    const std::size_t inner = pagesOf(first);
    const std::size_t innerEnd = (first + count) / page * page;
    // No whole page lies inside the range. Otherwise, with 4096-byte pages, first = 100 and count
    // = 10000 clear 3996 bytes, give back one page and clear 1908 bytes.
    if (inner >= innerEnd) {
        std::memset(data_ + first, 0, count);
        return;
    }
    std::memset(data_ + first, 0, inner - first);
    // Private anonymous pages given back read as zero again.
    if (madvise(data_ + inner, innerEnd - inner, MADV_DONTNEED) != 0)
        std::memset(data_ + inner, 0, innerEnd - inner);
    std::memset(data_ + innerEnd, 0, first + count - innerEnd);
}

void* bulkAllocate(std::size_t bytes) {
    if (bytes < kHugePage) return ::operator new(bytes);
    void* data =
        mmap(nullptr, pagesOf(bytes), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (data == MAP_FAILED) throw std::bad_alloc();
    // Only a wish: without huge pages the copy still works, a page at a time.
    madvise(data, pagesOf(bytes), MADV_HUGEPAGE);
    return data;
}

// bytes must be the count given to bulkAllocate, since it alone decides which way the memory is
// released.
void bulkFree(void* data, std::size_t bytes) {
    if (bytes < kHugePage)
        ::operator delete(data);
    else
        munmap(data, pagesOf(bytes));
}
