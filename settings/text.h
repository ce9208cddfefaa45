// Bounded text helpers for the fixed-size text fields of stored records.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace vem {

// Number of characters before the first terminator, never looking past `capacity` characters.
// A field without a terminator counts as full.
template <typename Char>
constexpr std::size_t textLength(const Char* field, std::size_t capacity) {
    std::size_t n = 0;
    while (n < capacity && field[n] != Char{}) ++n;
    return n;
}

template <typename Char>
constexpr std::basic_string_view<Char> textView(const Char* field, std::size_t capacity) {
    return {field, textLength(field, capacity)};
}

template <typename Char, std::size_t N>
constexpr std::basic_string_view<Char> textView(const Char (&field)[N]) {
    return textView(field, N);
}

// Copies at most capacity - 1 characters of `source` into `field`, always terminates it and
// clears the rest of the field, so stored records never carry stale bytes. Returns the number of
// characters copied.
template <typename Char>
std::size_t copyText(Char* field, std::size_t capacity, std::basic_string_view<Char> source) {
    if (capacity == 0) return 0;
    const std::size_t n = std::min(source.size(), capacity - 1);
    for (std::size_t i = 0; i < n; ++i) field[i] = source[i];
    for (std::size_t i = n; i < capacity; ++i) field[i] = Char{};
    return n;
}

template <typename Char, std::size_t N>
std::size_t copyText(Char (&field)[N], std::basic_string_view<Char> source) {
    return copyText(field, N, source);
}

template <typename Char, std::size_t N>
std::size_t copyText(Char (&field)[N], const Char* source) {
    return copyText(field, N, std::basic_string_view<Char>(source));
}

// Compares a field (bounded by its capacity) with a text.
template <typename Char, std::size_t N>
constexpr bool textEquals(const Char (&field)[N], std::basic_string_view<Char> text) {
    return textView(field) == text;
}

template <typename Char, std::size_t N, std::size_t M>
constexpr bool textEquals(const Char (&a)[N], const Char (&b)[M]) {
    return textView(a) == textView(b);
}

}  // namespace vem
