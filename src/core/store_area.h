// One byte area of the capture store, taken from the system as anonymous memory: it grows and
// shrinks in place (the kernel moves pages, not bytes), and pages never written take no memory,
// so a remark area costs nothing until a remark is written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

class StoreArea {
public:
    StoreArea() = default;
    ~StoreArea() { reset(); }
    StoreArea(StoreArea&& other) noexcept : data_(other.data_), size_(other.size_) {
        other.data_ = nullptr;
        other.size_ = 0;
    }
    StoreArea& operator=(StoreArea&& other) noexcept {
        if (this != &other) {
            reset();
            std::swap(data_, other.data_);
            std::swap(size_, other.size_);
        }
        return *this;
    }

    // Keeps the first min(old, new) bytes; bytes past them read as zero. False, with the area
    // unchanged, when the system refuses the memory.
    bool resize(std::size_t bytes);
    void reset();
    // Sets count bytes from first to zero and gives their whole pages back to the system.
    void zero(std::size_t first, std::size_t count);

    std::uint8_t* get() const { return data_; }
    std::uint8_t& operator[](std::size_t pos) const { return data_[pos]; }
    explicit operator bool() const { return data_ != nullptr; }
    std::size_t size() const { return size_; }

private:
    std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
};
