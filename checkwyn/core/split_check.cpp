#include "checkwyn/core/split_check.h"

#include "checkwyn/core/flac_file.h"
#include "checkwyn/core/frame_header.h"
#include "checkwyn/core/md5_samples.h"

#include <algorithm>
#include <chrono>

namespace {

// How long a waiting thread sleeps before it looks at pause and cancel.
constexpr std::chrono::milliseconds kLookAgain(20);
constexpr std::size_t kScanBytes = 1 << 16;
constexpr std::size_t kLongestHeader = 16;

std::atomic<std::size_t> g_nHeldInProcess{0};

} // namespace

std::size_t CSplitCheck::HeldInProcess()
{
    return g_nHeldInProcess;
}

CSplitCheck::CSplitCheck(CFlacChecker& checker, const std::string& path, const SplitSettings& settings,
                         SplitHooks hooks)
    : m_checker(checker),
      m_path(path),
      m_settings(settings),
      m_hooks(std::move(hooks)),
      m_nAudioStart(checker.AudioStart()),
      m_nFileSize(checker.FileSize()),
      m_info(checker.StreamInfo())
{
    m_nNextOffset = m_nAudioStart;
}

CSplitCheck::~CSplitCheck()
{
    // What ranges of an abandoned file still held.
    g_nHeldInProcess -= m_nHeld;
    if (m_pScan)
        std::fclose(m_pScan);
}

bool CSplitCheck::Worthwhile(const CFlacChecker& checker, const SplitSettings& settings)
{
    return settings.bEnabled && checker.CanSplit() &&
           checker.FileSize() - checker.AudioStart() >= settings.nSmallestFile;
}

bool CSplitCheck::WantsHelp() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return !m_bCutToEnd && !m_bAbandoned;
}

std::vector<std::uint64_t> CSplitCheck::RangeStarts() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    std::vector<std::uint64_t> starts;
    for (const CRange& range : m_ranges)
        starts.push_back(range.nStart);
    return starts;
}

void CSplitCheck::GiveUp(bool bStopped)
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        (bStopped ? m_bStopped : m_bIrregular) = true;
        m_bAbandoned = true;
    }
    m_changed.notify_all();
}

SplitOutcome CSplitCheck::Run(int& step)
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        ++m_nThreads;
    }
    Participate();
    std::unique_lock<std::mutex> lock(m_lock);
    // The last frames may still be on their way from a helper, and every
    // helper leaves before the owner goes on: nothing calls the hooks of
    // a file that has ended.
    while (m_nThreads > 1 || !(m_bConsumed || m_bAbandoned)) {
        lock.unlock();
        if (!m_bAbandoned && !KeepGoing())
            GiveUp(true);
        PausePoint();
        lock.lock();
        m_changed.wait_for(lock, kLookAgain);
    }
    --m_nThreads;
    if (m_bStopped)
        return SplitOutcome::Stopped;
    // Lost sync with no frame before it is damage, not bytes after the stream.
    if (m_bIrregular || (m_bTailLostSync && !m_bAnyFrame))
        return SplitOutcome::Irregular;
    lock.unlock();
    step = m_checker.EndRanges(m_bTailLostSync, m_nLastRate);
    return SplitOutcome::Judged;
}

void CSplitCheck::Help()
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_bCutToEnd || m_bAbandoned)
            return;
        ++m_nThreads;
    }
    Participate();
    {
        std::lock_guard<std::mutex> guard(m_lock);
        --m_nThreads;
    }
    m_changed.notify_all();
}

void CSplitCheck::Participate()
{
    // Out of memory on this thread, say: the file is checked again on one
    // thread, and every thread goes on.
    if (Guarded([&] { DecodeRanges(); }) != CallbackFault::None)
        GiveUp(false);
}

void CSplitCheck::DecodeRanges()
{
    CRangeDecoder decoder;
    bool bOpen = false;
    std::size_t index = 0;
    while (TakeRange(index)) {
        if (!bOpen) {
            if (!(bOpen = decoder.Open(m_path, m_checker.StreamInfoBytes()))) {
                GiveUp(false);
                return;
            }
            // One lost sync after the last frame is bytes after the stream;
            // a second error gives up the ranges, whatever follows.
            decoder.StopAtErrors(2);
            decoder.SetKeepGoing([this] { return KeepGoing(); });
        }
        DecodeRange(decoder, index);
    }
}

bool CSplitCheck::TakeRange(std::size_t& index)
{
    // One thread at a time looks for where its range ends, and reads the
    // file for it outside m_lock: the owner, WantsHelp (and so the run and
    // its window) and the threads decoding never wait for that reading.
    std::lock_guard<std::mutex> cutGuard(m_cutLock);
    std::uint64_t start = 0;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_bCutToEnd || m_bAbandoned)
            return false;
        start = m_ranges.empty() ? m_nAudioStart : m_ranges.back().nEnd;
    }
    std::uint64_t end = 0;
    if (!FindCut(start, end)) {
        GiveUp(true);
        return false;
    }
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_bAbandoned)
        return false;
    index = m_ranges.size();
    CRange range;
    range.nStart = start;
    range.nEnd = end;
    range.bLast = range.nEnd >= m_nFileSize;
    range.samples.swap(m_spare);
    range.frames.swap(m_spareFrames);
    m_bCutToEnd = range.bLast;
    m_ranges.push_back(std::move(range));
    return true;
}

bool CSplitCheck::FindCut(std::uint64_t from, std::uint64_t& cut)
{
    // With no frame start found, the rest of the file is one range, decoded
    // as one thread decodes it.
    cut = m_nFileSize;
    std::uint64_t at = from + std::max<std::uint64_t>(1, m_settings.nRangeBytes);
    // Any stream holds a frame start within the longest frame; bytes of
    // another kind (a long tail of them, say) are not searched further.
    const std::uint64_t stop = at + kLongestSearch;
    if (!m_pScan)
        m_pScan = OpenFileForReading(m_path);
    if (!m_bCutterOpen && (m_bCutterOpen = m_cutter.Open(m_path, m_checker.StreamInfoBytes())))
        m_cutter.StopAtErrors(1);
    if (!m_pScan || !m_bCutterOpen)
        return true;
    std::vector<std::uint8_t> bytes(kScanBytes);
    while (at + 2 < m_nFileSize && at < stop) {
        if (!KeepGoing())
            return false;
        const std::size_t wanted = std::size_t(std::min<std::uint64_t>(bytes.size(), m_nFileSize - at));
        if (!SeekFileTo(m_pScan, at))
            return true;
        const std::size_t got = std::fread(bytes.data(), 1, wanted, m_pScan);
        // Fewer bytes than the file had: it shrank since it was opened. The
        // last range's decoder meets its early end.
        if (got < wanted)
            return true;
        // Headers that begin in the last bytes are looked at again from the
        // next read on, whole (a read short of the end is kScanBytes long).
        const bool bEnd = at + got >= m_nFileSize;
        const std::size_t scan = bEnd ? got : got - kLongestHeader;
        for (std::size_t i = 0; i < scan; ++i)
            if (bytes[i] == 0xFF && FrameHeaderLength(bytes.data() + i, got - i) && ConfirmFrameStart(at + i)) {
                cut = at + i;
                return true;
            }
        if (bEnd)
            break;
        at += scan;
    }
    return true;
}

bool CSplitCheck::ConfirmFrameStart(std::uint64_t offset)
{
    // The sync code and a header's CRC-8 appear in audio data by chance;
    // a whole frame decoded from there, its CRC-16 held, is a frame start
    // but for a chance of about one in sixteen million. Even then nothing
    // is wrong, only slower: the range before it does not end there, and
    // the file is checked again on one thread.
    FrameFacts frame;
    std::vector<std::uint8_t> samples;
    // The decoder stops at its first error, and reads no further than a
    // frame can reach.
    return m_cutter.Begin(offset, offset + kLongestFrame) &&
           m_cutter.Next(frame, samples) == CRangeDecoder::Step::Frame && m_cutter.Errors() == 0 &&
           frame.nOffset == offset && frame.nSampleRate == m_info.nSampleRate && frame.nChannels == m_info.nChannels &&
           frame.nBitsPerSample == m_info.nBitsPerSample;
}

bool CSplitCheck::MayHoldMore() const
{
    const std::size_t helpers = std::size_t(std::max(1, m_nThreads - 1));
    const std::size_t limit = std::min(m_settings.nHeldForRun, m_settings.nHeldBytes * helpers);
    return m_nHeld < limit && g_nHeldInProcess < m_settings.nHeldForRun;
}

void CSplitCheck::AddHeld(std::size_t bytes, bool bAdd)
{
    if (bAdd) {
        m_nHeld += bytes;
        g_nHeldInProcess += bytes;
    } else {
        m_nHeld -= bytes;
        g_nHeldInProcess -= bytes;
    }
}

bool CSplitCheck::WaitForRoom(std::size_t index)
{
    std::unique_lock<std::mutex> lock(m_lock);
    while (!MayHoldMore() && m_nCurrent != index && !m_bAbandoned) {
        lock.unlock();
        if (!KeepGoing()) {
            GiveUp(true);
            return false;
        }
        PausePoint();
        lock.lock();
        m_changed.wait_for(lock, kLookAgain);
    }
    return !m_bAbandoned;
}

void CSplitCheck::DecodeRange(CRangeDecoder& decoder, std::size_t index)
{
    CRange* range = nullptr;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        range = &m_ranges[index]; // a deque keeps its elements in place
    }
    const std::uint64_t end = range->nEnd;
    const bool bLast = range->bLast;
    if (!decoder.Begin(range->nStart)) {
        GiveUp(false);
        return;
    }
    bool bTurn = false; // this range's frames go to the checker as they come
    std::vector<std::uint8_t> scratch;
    FrameFacts frame;
    while (true) {
        if (!KeepGoing()) {
            GiveUp(true);
            return;
        }
        PausePoint();
        if (m_bAbandoned)
            return;
        if (!bTurn && m_nCurrent == index) {
            if (!Drain(*range))
                return;
            bTurn = true;
        }
        if (!bTurn && !MayHoldMore()) {
            if (!WaitForRoom(index))
                return;
            continue;
        }
        std::vector<std::uint8_t>& samples = bTurn ? scratch : range->samples;
        const CRangeDecoder::Step step = decoder.Next(frame, samples);
        if (step == CRangeDecoder::Step::Trouble || (step == CRangeDecoder::Step::Frame && decoder.Errors() > 0)) {
            GiveUp(decoder.Stopped());
            return;
        }
        if (step == CRangeDecoder::Step::End) {
            // Only the last range reaches the end of the file; after its
            // last frame, one lost sync and nothing more is what one
            // thread takes for bytes after the stream.
            // A file that shrank since it was opened is checked again
            // (as it is now) on one thread.
            const unsigned errors = decoder.Errors();
            if (!bLast || decoder.EndedEarly() ||
                (errors != 0 &&
                 !(errors == 1 && decoder.FirstError() == FLAC__STREAM_DECODER_ERROR_STATUS_LOST_SYNC))) {
                GiveUp(false);
                return;
            }
            range->bTailLostSync = errors == 1;
            break;
        }
        const std::uint64_t samplesSoFar = m_nSamples += frame.nBlockSize;
        if (m_hooks.progress)
            m_hooks.progress(samplesSoFar);
        if (bTurn) {
            if (!Consume(frame, scratch.data(), scratch.size()))
                return;
            scratch.clear();
        } else {
            range->frames.push_back(frame);
            const std::size_t held = range->samples.capacity() + range->frames.capacity() * sizeof(FrameFacts);
            AddHeld(held - range->nHeld, true); // capacities only grow while a range is decoded
            range->nHeld = held;
        }
        const std::uint64_t frameEnd = frame.nOffset + frame.nSize;
        if (!bLast && frameEnd >= end) {
            // A range ends where the next one begins, or that was no frame start.
            if (frameEnd != end) {
                GiveUp(false);
                return;
            }
            break;
        }
    }
    RangeDone(index, bTurn);
}

bool CSplitCheck::Consume(const FrameFacts& frame, const std::uint8_t* samples, std::size_t size)
{
    // What one thread's decoder would call damage (STREAMINFO's figures
    // differ) or where it would act on what came before (bytes skipped,
    // samples missing, which it fills): one thread decides those.
    if (frame.nSampleRate != m_info.nSampleRate || frame.nChannels != m_info.nChannels ||
        frame.nBitsPerSample != m_info.nBitsPerSample || frame.nOffset != m_nNextOffset ||
        (m_bAnyFrame && frame.nFirstSample != m_nNextSample)) {
        GiveUp(false);
        return false;
    }
    m_checker.AddRangeFrame(frame, samples, size);
    m_nNextOffset = frame.nOffset + frame.nSize;
    m_nNextSample = frame.nFirstSample + frame.nBlockSize;
    m_nLastRate = frame.nSampleRate;
    m_bAnyFrame = true;
    return true;
}

bool CSplitCheck::Drain(CRange& range)
{
    std::size_t at = 0;
    bool bOk = true;
    for (const FrameFacts& frame : range.frames) {
        const std::size_t size = Md5SampleBytes(frame.nChannels, frame.nBlockSize, frame.nBitsPerSample);
        if (m_bAbandoned || !Consume(frame, range.samples.data() + at, size)) {
            bOk = false;
            break;
        }
        at += size;
    }
    range.frames.clear();
    range.samples.clear();
    {
        // One buffer is kept for the next range: fresh memory costs the
        // system a page fault for every 4 kB of it.
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_spare.capacity() < range.samples.capacity())
            m_spare.swap(range.samples);
        if (m_spareFrames.capacity() < range.frames.capacity())
            m_spareFrames.swap(range.frames);
    }
    std::vector<std::uint8_t>().swap(range.samples);
    std::vector<FrameFacts>().swap(range.frames);
    AddHeld(range.nHeld, false);
    range.nHeld = 0;
    m_changed.notify_all();
    return bOk;
}

void CSplitCheck::RangeDone(std::size_t index, bool bTurn)
{
    std::unique_lock<std::mutex> lock(m_lock);
    CRange& range = m_ranges[index];
    range.bDone = true;
    if (!bTurn) {
        if (m_nCurrent != index) {
            // The thread whose turn reaches it takes its frames.
            lock.unlock();
            m_changed.notify_all();
            return;
        }
        // Its turn came with its last frame.
        lock.unlock();
        if (!Drain(range))
            return;
        lock.lock();
    }
    // This thread has the turn: it passes on to the next range, and takes
    // that range's frames itself when they are all decoded.
    for (std::size_t i = index;;) {
        if (m_ranges[i].bLast) {
            m_bTailLostSync = m_ranges[i].bTailLostSync;
            m_bConsumed = true;
            m_nCurrent = i + 1;
            break;
        }
        m_nCurrent = ++i;
        if (i >= m_ranges.size() || !m_ranges[i].bDone)
            break; // not begun, or going: its thread sees its turn
        CRange& next = m_ranges[i];
        lock.unlock();
        m_changed.notify_all();
        const bool bOk = Drain(next);
        lock.lock();
        if (!bOk)
            break;
    }
    lock.unlock();
    m_changed.notify_all();
}
