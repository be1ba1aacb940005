// One byte area of the capture store, taken from the system as anonymous memory: it grows and
// shrinks in place (the kernel moves pages, not bytes), and pages never written take no memory,
// so a remark area costs nothing until a remark is written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>

class StoreArea {
public:
    StoreArea() = default;
    ~StoreArea() { reset(); }
    StoreArea(StoreArea&& other) noexcept
        : data_(other.data_), size_(other.size_), huge_(other.huge_) {
        other.data_ = nullptr;
        other.size_ = 0;
    }
    StoreArea& operator=(StoreArea&& other) noexcept {
        if (this != &other) {
            reset();
            std::swap(data_, other.data_);
            std::swap(size_, other.size_);
            std::swap(huge_, other.huge_);
        }
        return *this;
    }

    // Keeps the first min(old, new) bytes; bytes past them read as zero. False, with the area
    // unchanged, when the system refuses the memory.
    bool resize(std::size_t bytes);
    void reset();
    // Sets count bytes from first to zero and gives their whole pages back to the system.
    void zero(std::size_t first, std::size_t count);
    // An empty area whose memory, once resize maps it, asks for huge pages (only a wish): an
    // area written whole then takes a few dozen page faults rather than one every 4 KiB. Its
    // mapping is a whole number of huge pages, so that the system can place it on their bounds
    // and its first and last pages are huge too.
    static StoreArea withHugePages();

    std::uint8_t* get() const { return data_; }
    std::uint8_t& operator[](std::size_t pos) const { return data_[pos]; }
    explicit operator bool() const { return data_ != nullptr; }
    std::size_t size() const { return size_; }

private:
    std::size_t mappedBytes(std::size_t bytes) const;

    std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
    bool huge_ = false;
};

// Memory for long copies of store bytes (the undo steps'): runs of 2 MiB and more come straight
// from the system with huge pages asked for, so that copying a long capture takes a few dozen
// page faults rather than one every 4 KiB; shorter ones come from the heap.
void* bulkAllocate(std::size_t bytes);
void bulkFree(void* data, std::size_t bytes);

template <typename T> struct BulkAllocator {
    using value_type = T;
    BulkAllocator() = default;
    template <typename U> BulkAllocator(const BulkAllocator<U>&) {}
    T* allocate(std::size_t n) { return static_cast<T*>(bulkAllocate(n * sizeof(T))); }
    void deallocate(T* data, std::size_t n) { bulkFree(data, n * sizeof(T)); }
    template <typename U> bool operator==(const BulkAllocator<U>&) const { return true; }
};
