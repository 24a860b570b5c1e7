// Allocation functions of the kit and a standard allocator over them.
#ifndef VORNA_BASE_ALLOCATOR_HXX
#define VORNA_BASE_ALLOCATOR_HXX

#include <cstddef>
#include <limits>
#include <new>

// Allocates `size` bytes; throws std::bad_alloc when the memory cannot be had.
// A request of zero bytes yields a valid, unique pointer.
void* vorna_malloc(std::size_t size);
// Releases a block from vorna_malloc; a null pointer is ignored.
void vorna_free(void* ptr) noexcept;

namespace vorna {

// A standard allocator drawing from vorna_malloc and vorna_free; usable with the
// standard containers and std::allocate_shared.
template <typename T>
class Base_Allocator
{
public:
    using value_type = T;

    Base_Allocator() noexcept = default;
    template <typename U>
    Base_Allocator(const Base_Allocator<U>&) noexcept
    {
    }

    T* allocate(std::size_t n)
    {
        // T may itself be a pointer (a container of pointers): sizeof(T) is meant.
        if (n > std::numeric_limits<std::size_t>::max() / sizeof(T)) { // NOLINT(bugprone-sizeof-expression)
            throw std::bad_alloc();
        }
        return static_cast<T*>(vorna_malloc(n * sizeof(T))); // NOLINT(bugprone-sizeof-expression)
    }
    void deallocate(T* p, std::size_t) noexcept { vorna_free(p); }

    template <typename U>
    bool operator==(const Base_Allocator<U>&) const noexcept
    {
        return true;
    }
    template <typename U>
    bool operator!=(const Base_Allocator<U>&) const noexcept
    {
        return false;
    }
};

} // namespace vorna

// Class-level allocation and release operators drawing from vorna_malloc/vorna_free.
#define VORNA_DEFINE_ALLOCATION_OPERATORS                        \
    static void* operator new(std::size_t size)                  \
    {                                                            \
        return vorna_malloc(size);                               \
    }                                                            \
    static void* operator new[](std::size_t size)                \
    {                                                            \
        return vorna_malloc(size);                               \
    }                                                            \
    static void operator delete(void* ptr) noexcept              \
    {                                                            \
        vorna_free(ptr);                                         \
    }                                                            \
    static void operator delete[](void* ptr) noexcept            \
    {                                                            \
        vorna_free(ptr);                                         \
    }                                                            \
    static void* operator new(std::size_t, void* place) noexcept \
    {                                                            \
        return place;                                            \
    }                                                            \
    static void operator delete(void*, void*) noexcept {}

#endif
