#pragma once

#include <QByteArray>
#include <QIODevice>

#include <cerrno>

namespace vm::test {

// A device that takes the first `capacity` bytes written to it and then fails
// like a full disk: the write that crosses the limit is short, every write
// after it returns -1 with the system's text for "no space left on device".
class FailDevice final : public QIODevice {
public:
    explicit FailDevice(qint64 capacity)
        : m_capacity(capacity)
    {
        open(QIODevice::WriteOnly);
    }

    const QByteArray& written() const { return m_written; }

    bool isSequential() const override { return true; }

protected:
    qint64 readData(char*, qint64) override { return -1; }

    qint64 writeData(const char* data, qint64 length) override
    {
        const qint64 room = m_capacity - m_written.size();
        if (room <= 0 && length > 0) {
            setErrorString(qt_error_string(ENOSPC));
            return -1;
        }
        const qint64 taken = qMin(room, length);
        m_written.append(data, taken);
        return taken;
    }

private:
    qint64 m_capacity;
    QByteArray m_written;
};

} // namespace vm::test
