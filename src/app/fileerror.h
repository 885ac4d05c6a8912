// The one error type of the record and settings files; handlers catch it as a whole.
#pragma once

#include <stdexcept>
#include <string>

class FileError : public std::runtime_error
{
public:
    explicit FileError(const std::string &what) : std::runtime_error(what) {}
};
