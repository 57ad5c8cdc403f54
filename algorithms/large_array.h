#pragma once

#include <cstddef>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace quorvane {

/**
 * An uninitialised array of trivially copyable T that its owner fills before reading. Arrays of
 * 2 MiB and more are aligned to 2 MiB and, on Linux, asked to be backed by huge pages: the
 * known-count division writes hundreds of megabytes of traceback cells once, and faulting them in
 * 4 KiB at a time would cost more than filling them.
 */
template <class T>
class LargeArray {
public:
    /** Bytes an array of `count` elements allocates: an empty one still takes one. */
    static long double BytesFor(long double count) {
        const long double bytes = count * sizeof(T);
        return bytes == 0 ? 1 : bytes;
    }

    explicit LargeArray(std::size_t count) : bytes_(count * sizeof(T)) {
        if (count > static_cast<std::size_t>(-1) / sizeof(T)) {
            throw std::bad_alloc();
        }
        if (bytes_ >= kHugePage) {
            data_ = static_cast<T*>(::operator new (bytes_, std::align_val_t{kHugePage}));
#if defined(__linux__) && defined(MADV_HUGEPAGE)
            // Only advice: without huge pages the array works the same, only slower to fill.
            madvise(data_, bytes_, MADV_HUGEPAGE);
#endif
        } else {
            data_ = static_cast<T*>(::operator new(bytes_ == 0 ? 1 : bytes_));
        }
    }
    ~LargeArray() {
        if (bytes_ >= kHugePage) {
            ::operator delete (data_, std::align_val_t{kHugePage});
        } else {
            ::operator delete(data_);
        }
    }
    LargeArray(const LargeArray&) = delete;
    LargeArray& operator=(const LargeArray&) = delete;

    T& operator[](std::size_t i) {
        return data_[i];
    }
    const T& operator[](std::size_t i) const {
        return data_[i];
    }
    T* data() {
        return data_;
    }
    /** Bytes of the elements (0 for an empty array, which still takes one). */
    std::size_t Bytes() const {
        return bytes_;
    }

private:
    static constexpr std::size_t kHugePage = std::size_t{2} << 20;
    std::size_t bytes_;
    T* data_ = nullptr;
};

}  // namespace quorvane
