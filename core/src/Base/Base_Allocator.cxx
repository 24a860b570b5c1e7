#include <Base/Base_Allocator.hxx>

#include <cstdlib>

void* vorna_malloc(std::size_t size)
{
    // malloc(0) may return null; ask for one byte so that every success is a unique pointer.
    void* block = std::malloc(size == 0 ? 1 : size);
    if (!block) {
        throw std::bad_alloc();
    }
    return block;
}

void vorna_free(void* ptr) noexcept
{
    std::free(ptr);
}
