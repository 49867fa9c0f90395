// A file as the bytes a libFLAC stream decoder reads: the read, seek, tell,
// length and end-of-file callbacks over one FILE*, for every decoder of
// Checkwyn. The stream may begin with bytes of the caller's own (a
// STREAMINFO for a decoder that starts inside the audio) before the file's
// bytes from an offset on, and may end before the file does.
//
// Reading stops (libFLAC sees its read fail) when the caller's keepGoing
// says so, looked at after every stretch of kLookEvery bytes, when Halt was
// called, or when an exception came up on the way (out of memory); a file
// that ends before the length it had when opened is noted.
#pragma once

#include <FLAC/stream_decoder.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

// Why a callback could not go on: an exception it caught.
enum class CallbackFault { None, OutOfMemory, Other };

// The verdict of a file whose check met the fault: "ERROR_OUT_OF_MEMORY",
// or "ERROR_INTERNAL" for any other exception.
const char* FaultWord(CallbackFault fault);

// Runs `body` and turns any exception into the fault it stands for: libFLAC
// is C, and nothing may be thrown through it.
template <typename Body>
CallbackFault Guarded(Body&& body)
{
    try {
        body();
        return CallbackFault::None;
    } catch (const std::bad_alloc&) {
        return CallbackFault::OutOfMemory;
    } catch (const std::length_error&) {
        return CallbackFault::OutOfMemory; // a container asked to grow past what it can hold
    } catch (...) {
        return CallbackFault::Other;
    }
}

class CDecoderInput {
public:
    static constexpr std::uint64_t kLookEvery = std::uint64_t(256) << 10;

    CDecoderInput() = default;
    ~CDecoderInput() { Close(); }
    CDecoderInput(const CDecoderInput&) = delete;
    CDecoderInput& operator=(const CDecoderInput&) = delete;

    // The file by its UTF-8 name; false: not opened.
    bool Open(const std::string& path);
    void Close();
    bool IsOpen() const { return m_pFile != nullptr; }
    std::FILE* File() const { return m_pFile; }
    std::uint64_t FileSize() const { return m_nFileSize; }

    // The stream from now on: `prefix`, then the file from `offset` up to
    // `end` (the file's end when larger). false: the file cannot be read there.
    bool Begin(const std::vector<std::uint8_t>& prefix, std::uint64_t offset, std::uint64_t end = ~std::uint64_t(0));
    // A position in the stream as a position in the file (inside the prefix:
    // where the file's bytes begin).
    std::uint64_t FileOffset(std::uint64_t streamPosition) const;

    void SetKeepGoing(std::function<bool()> keepGoing) { m_keepGoing = std::move(keepGoing); }
    // Watchers of the stream as the decoder reads it: every stretch of the
    // file's bytes read, the stream's end met (with the decoder that met
    // it), and every seek. Any may be empty.
    struct Watch {
        std::function<void(const std::uint8_t*, std::size_t)> onBytes;
        std::function<void(const FLAC__StreamDecoder*)> onEnd;
        std::function<void()> onSeek;
    };
    void SetWatch(Watch watch) { m_watch = std::move(watch); }
    // The bytes read from the file are appended to `into` up to `limit`
    // bytes in all; nullptr: no more.
    void Capture(std::vector<std::uint8_t>* into, std::size_t limit);
    bool CaptureFull() const { return m_bCaptureFull; }
    std::uint64_t BytesRead() const { return m_nRead; }

    // Every read from now on fails, until the next Begin.
    void Halt() { m_bHalted = true; }
    bool Stopped() const { return m_bStopped; } // keepGoing said stop
    CallbackFault Fault() const { return m_fault; }
    void SetFault(CallbackFault fault)
    {
        if (m_fault == CallbackFault::None)
            m_fault = fault;
        m_bHalted = true;
    }
    // The file ended before the length it had when it was opened.
    bool EndedEarly() const { return m_bEndedEarly; }

    // Initialises `decoder` on this input (Ogg or native FLAC); `client` is
    // what the write, metadata and error callbacks receive through
    // ClientOf.
    FLAC__StreamDecoderInitStatus Init(FLAC__StreamDecoder* decoder, bool bOgg, FLAC__StreamDecoderWriteCallback write,
                                       FLAC__StreamDecoderMetadataCallback metadata,
                                       FLAC__StreamDecoderErrorCallback error, void* client);
    template <typename T>
    static T* ClientOf(void* clientData)
    {
        return static_cast<T*>(static_cast<CDecoderInput*>(clientData)->m_pClient);
    }

private:
    FLAC__StreamDecoderReadStatus Read(const FLAC__StreamDecoder* decoder, FLAC__byte buffer[], std::size_t* bytes);
    std::uint64_t StreamLength() const;
    static FLAC__StreamDecoderReadStatus ReadCallback(const FLAC__StreamDecoder*, FLAC__byte buffer[], size_t* bytes,
                                                      void* clientData);
    static FLAC__StreamDecoderSeekStatus SeekCallback(const FLAC__StreamDecoder*, FLAC__uint64 offset,
                                                      void* clientData);
    static FLAC__StreamDecoderTellStatus TellCallback(const FLAC__StreamDecoder*, FLAC__uint64* offset,
                                                      void* clientData);
    static FLAC__StreamDecoderLengthStatus LengthCallback(const FLAC__StreamDecoder*, FLAC__uint64* length,
                                                          void* clientData);
    static FLAC__bool EofCallback(const FLAC__StreamDecoder*, void* clientData);

    std::FILE* m_pFile = nullptr;
    std::uint64_t m_nFileSize = 0;
    std::vector<std::uint8_t> m_prefix;
    std::uint64_t m_nStart = 0, m_nEnd = 0; // the file's stretch in the stream
    std::uint64_t m_nPos = 0;               // in the stream
    std::uint64_t m_nRead = 0, m_nNextLook = kLookEvery;
    std::function<bool()> m_keepGoing;
    Watch m_watch;
    std::vector<std::uint8_t>* m_pCapture = nullptr;
    std::size_t m_nCaptureLimit = 0;
    bool m_bCaptureFull = false;
    bool m_bHalted = false, m_bStopped = false, m_bEndedEarly = false;
    CallbackFault m_fault = CallbackFault::None;
    void* m_pClient = nullptr;
};
