#pragma once

#include <stdexcept>
#include <string>

// Thrown by stringify when the number cannot be formatted.
class BadConversion : public std::runtime_error {
public:
    explicit BadConversion(const std::string& what) : std::runtime_error(what) {}
};

// Numbers as a default-formatted stream writes them, always with the classic
// locale: up to 6 significant digits for floats (0.5 -> "0.5", 1024 -> "1024").
std::string stringify(float x);
std::string stringify(int x);
