// A buffer of plain items that grows at its end, for the long lists' text and lines. Small ones
// live on the heap; from a few MiB on Linux in an anonymous mapping of their own, so growing one
// moves page tables rather than bytes, and only the pages written are ever taken. (Large pages
// were tried: on a virtual machine that hands freed memory back to its host, each new large page
// costs more than the small pages it replaces.)
#pragma once

#include <cstddef>
#include <cstring>
#include <type_traits>
#include <utility>

namespace GrowingMemory {

// A block of at least `bytes` bytes (rounded up in place) holding the first `used` bytes of
// `block` (of `blockBytes`, nullptr for none), which is given back. Throws std::bad_alloc.
void *Regrow(void *block, std::size_t blockBytes, std::size_t used, std::size_t &bytes);
void Free(void *block, std::size_t bytes);

} // namespace GrowingMemory

template <typename T>
class TGrowingBuffer
{
    static_assert(std::is_trivially_copyable_v<T>);
    // Whole items in a page, so a mapped block's size is a whole number of items.
    static_assert(4096 % sizeof(T) == 0);

public:
    TGrowingBuffer() = default;
    TGrowingBuffer(const TGrowingBuffer &other) { assign(other); }
    TGrowingBuffer &operator=(const TGrowingBuffer &other)
    {
        if (this != &other)
            assign(other);
        return *this;
    }
    TGrowingBuffer(TGrowingBuffer &&other) noexcept
        : m_data(std::exchange(other.m_data, nullptr)), m_size(std::exchange(other.m_size, 0)),
          m_capacity(std::exchange(other.m_capacity, 0))
    {
    }
    TGrowingBuffer &operator=(TGrowingBuffer &&other) noexcept
    {
        TGrowingBuffer moved(std::move(other));
        swap(moved);
        return *this;
    }
    ~TGrowingBuffer() { GrowingMemory::Free(m_data, m_capacity * sizeof(T)); }

    void swap(TGrowingBuffer &other) noexcept
    {
        std::swap(m_data, other.m_data);
        std::swap(m_size, other.m_size);
        std::swap(m_capacity, other.m_capacity);
    }

    T *data() { return m_data; }
    const T *data() const { return m_data; }
    std::size_t size() const { return m_size; }
    std::size_t capacity() const { return m_capacity; }
    bool empty() const { return m_size == 0; }
    T &operator[](std::size_t i) { return m_data[i]; }
    const T &operator[](std::size_t i) const { return m_data[i]; }

    // Room for `n` more items at the end (written before `commit`); more may be written past
    // them, up to the room asked for.
    T *room(std::size_t n)
    {
        if (m_capacity - m_size < n)
            grow(n);
        return m_data + m_size;
    }
    void commit(std::size_t n) { m_size += n; }
    void push_back(const T &item)
    {
        *room(1) = item;
        ++m_size;
    }
    // `n` items, uninitialised.
    void resize(std::size_t n)
    {
        if (n > m_size)
            room(n - m_size);
        m_size = n;
    }
    void clear() { TGrowingBuffer().swap(*this); }

private:
    void grow(std::size_t more)
    {
        std::size_t wanted = m_size + more;
        if (wanted < 2 * m_capacity)
            wanted = 2 * m_capacity;
        std::size_t bytes = wanted * sizeof(T);
        m_data = static_cast<T *>(GrowingMemory::Regrow(m_data, m_capacity * sizeof(T), m_size * sizeof(T), bytes));
        m_capacity = bytes / sizeof(T);
    }
    void assign(const TGrowingBuffer &other)
    {
        clear();
        // The copy keeps the room past the end too, which a reader may rely on.
        if (other.m_capacity)
            room(other.m_capacity);
        if (other.m_size) {
            std::memcpy(m_data, other.m_data, other.m_size * sizeof(T));
            m_size = other.m_size;
        }
    }

    T *m_data = nullptr;
    std::size_t m_size = 0;
    std::size_t m_capacity = 0;
};
