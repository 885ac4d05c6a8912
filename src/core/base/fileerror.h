// The one error type of the record and settings files; handlers catch it as a whole.
#pragma once

#include <stdexcept>
#include <string>

// Which step of the file work failed, so a refused open, a short write and a lock
// that could not be taken can be told apart without parsing the text.
enum class TFileFault { Open, Seek, Read, Write, Lock, Close };

class FileError : public std::runtime_error
{
public:
    FileError(TFileFault fault, const std::string &what) : std::runtime_error(what), m_fault(fault) {}

    TFileFault fault() const { return m_fault; }

private:
    TFileFault m_fault;
};
