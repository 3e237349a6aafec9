/*
 * Implements streams over file descriptors, memory and strings. Read and Write report how many
 * bytes they moved, and ReadBuffer and WriteBuffer turn a shortfall into an exception; copying,
 * loading and saving build on those two. File streams also register in a process-wide table,
 * guarded by one lock, which is consulted on opening to enforce share modes that plain POSIX opens
 * do not have. A stream leaves that table when it is destroyed.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <new>

#include "Classes.h"
#include "ClassesInternal.h"

namespace {

// Largest piece CopyFrom moves at once, 61440 bytes.
constexpr Int64 kMaxBufSize = 0xF000;

// ---------------------------------------------------------------------------
// Share modes between the file streams of this process, checked as the original's
// file system did: an open is refused when it wants an access that an open handle does
// not share, or when it does not share an access that an open handle has.

enum : unsigned { kRead = 1, kWrite = 2 };

// Device and inode identify the file, so two paths to the same file, such as hard links, are
// recognised as one. Owner is merely the key for removing the entry.
struct TOpenFile {
    dev_t Dev;
    ino_t Ino;
    unsigned Access;
    unsigned Share;
    const void* Owner;
};

std::mutex gShareLock;
// A local static is built on first use, so the table is ready even for a stream opened during
// static initialisation.
std::vector<TOpenFile>& OpenFiles() {
    static std::vector<TOpenFile> files;
    return files;
}

// The caller must hold gShareLock, as the table is read without locking.
bool ShareConflict(dev_t dev, ino_t ino, unsigned access, unsigned share) {
    for (const TOpenFile& f : OpenFiles()) {
        if (f.Dev != dev || f.Ino != ino) continue;
        // Checks both directions. If an open handle shares only reading (1) and the new one wants
        // to write (2), 2 & ~1 is nonzero and the open is refused.
        if ((access & ~f.Share) != 0 || (f.Access & ~share) != 0) return true;
    }
    return false;
}

// Takes the lock itself, so it must not be called while gShareLock is held: the mutex is not
// recursive.
void Unregister(const void* owner) {
    std::lock_guard<std::mutex> g(gShareLock);
    auto& files = OpenFiles();
    files.erase(std::remove_if(files.begin(), files.end(), [&](const TOpenFile& f) { return f.Owner == owner; }),
                files.end());
}

const char* kSharingViolation = "The process cannot access the file because it is being used by another process";

[[noreturn]] void RaiseCreate(const String& name, const char* reason) {
    throw EFCreateError("Cannot create file \"" + name + "\". " + reason);
}
[[noreturn]] void RaiseOpen(const String& name, const char* reason) {
    throw EFOpenError("Cannot open file \"" + name + "\". " + reason);
}

}  // namespace

// ---------------------------------------------------------------------------
// TStream

void TStream::ReadBuffer(void* Buffer, Int64 Count) {
    // The end of the data counts as an error here as soon as one byte is missing. Bytes read up to
    // then have already moved the position.
    if (Count != 0 && Read(Buffer, Count) != Count) throw EReadError("Stream read error");
}

void TStream::WriteBuffer(const void* Buffer, Int64 Count) {
    if (Count != 0 && Write(Buffer, Count) != Count) throw EWriteError("Stream write error");
}

Int64 TStream::CopyFrom(TStream* Source, Int64 Count) {
    // Zero means the whole source: it is rewound and its full size copied. Any other Count starts
    // at the source's current position.
    if (Count == 0) {
        Source->SetPosition(0);
        Count = Source->GetSize();
    }
    const Int64 result = Count;
    std::vector<Byte> buffer(static_cast<size_t>(std::min(Count, kMaxBufSize)));
    while (Count > 0) {
        // A copy of 100000 bytes runs as 61440 and then 38560.
        Int64 n = std::min(Count, kMaxBufSize);
        Source->ReadBuffer(buffer.data(), n);
        WriteBuffer(buffer.data(), n);
        Count -= n;
    }
    return result;
}

// Finds the size by seeking to the end and back, so the stream must be seekable; the position is
// restored.
Int64 TStream::GetSize() {
    Int64 pos = Seek(0, soCurrent);
    Int64 size = Seek(0, soEnd);
    Seek(pos, soBeginning);
    return size;
}

// ---------------------------------------------------------------------------
// THandleStream

Int64 THandleStream::Read(void* Buffer, Int64 Count) {
    if (Count <= 0) return 0;
    Int64 done = 0;
    auto* p = static_cast<char*>(Buffer);
    // One read call may deliver less than asked, so it repeats until Count is reached. An
    // interrupted call is retried; end of file or an error ends the loop, and the bytes obtained
    // so far are reported.
    while (done < Count) {
        ssize_t n = ::read(FHandle, p + done, static_cast<size_t>(Count - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += n;
    }
    return done;
}

Int64 THandleStream::Write(const void* Buffer, Int64 Count) {
    if (Count <= 0) return 0;
    Int64 done = 0;
    auto* p = static_cast<const char*>(Buffer);
    // Partial writes are continued in the same way, and an error shows only as a result below
    // Count.
    while (done < Count) {
        ssize_t n = ::write(FHandle, p + done, static_cast<size_t>(Count - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += n;
    }
    return done;
}

// A failed seek returns -1 as lseek does, without an exception.
Int64 THandleStream::Seek(Int64 Offset, TSeekOrigin Origin) {
    int whence = Origin == soBeginning ? SEEK_SET : Origin == soCurrent ? SEEK_CUR : SEEK_END;
    return static_cast<Int64>(::lseek(FHandle, static_cast<off_t>(Offset), whence));
}

void THandleStream::SetSize(Int64 NewSize) {
    if (NewSize < 0 || ::ftruncate(FHandle, static_cast<off_t>(NewSize)) != 0)
        throw EStreamError(String("Cannot set the stream size. ") + std::strerror(errno ? errno : EINVAL));
    // The position ends up at the new end, whether the file grew or shrank.
    Seek(NewSize, soBeginning);
}

// ---------------------------------------------------------------------------
// TFileStream

TFileStream::TFileStream(const String& AFileName, Word Mode) : THandleStream(-1), FFileName(AFileName) {
    // Compared as a whole value, not as a bit. Creating opens for reading and writing and shares
    // nothing.
    const bool create = Mode == fmCreate;
    unsigned access, share;
    if (create) {
        access = kRead | kWrite;
        share = 0;
    } else {
        switch (Mode & 3) {
            case fmOpenRead: access = kRead; break;
            case fmOpenWrite: access = kWrite; break;
            case fmOpenReadWrite: access = kRead | kWrite; break;
            default: RaiseOpen(AFileName, std::strerror(EINVAL));
        }
        // share holds what other handles may still do: 2 leaves reading, 3 writing, 4 both.
        // Without a share flag (0) the open is exclusive, like 1.
        switch ((Mode & 0xF0) >> 4) {
            case 0:
            case 1: share = 0; break;
            case 2: share = kRead; break;
            case 3: share = kWrite; break;
            case 4: share = kRead | kWrite; break;
            default: RaiseOpen(AFileName, std::strerror(EINVAL));
        }
    }

    // Held until the stream is registered, so two threads cannot both pass the conflict check for
    // one file. A raise releases it as well.
    std::lock_guard<std::mutex> g(gShareLock);
    if (create) {
        // Emptying a file that another stream keeps is a sharing violation, checked
        // before anything is truncated.
        struct stat st {};
        // When stat fails, for instance because the file does not exist yet, the open below either
        // creates it or reports the reason.
        if (::stat(AFileName.c_str(), &st) == 0) {
            if (S_ISDIR(st.st_mode)) RaiseCreate(AFileName, std::strerror(EISDIR));
            if (ShareConflict(st.st_dev, st.st_ino, access, share)) RaiseCreate(AFileName, kSharingViolation);
        }
        // The process umask narrows the 0666 permissions. O_CLOEXEC keeps the descriptor out of
        // programs started with exec.
        FHandle = ::open(AFileName.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (FHandle < 0) RaiseCreate(AFileName, std::strerror(errno));
    } else {
        int flags = access == kRead ? O_RDONLY : access == kWrite ? O_WRONLY : O_RDWR;
        FHandle = ::open(AFileName.c_str(), flags | O_CLOEXEC);
        if (FHandle < 0) RaiseOpen(AFileName, std::strerror(errno));
    }
    // Identity is taken from the open descriptor, so the entry describes the file really opened
    // even if the path has changed meanwhile. Without create the conflict check can wait until
    // here, since opening altered nothing.
    struct stat st {};
    const char* failure = nullptr;
    if (::fstat(FHandle, &st) != 0)
        failure = std::strerror(errno);
    else if (S_ISDIR(st.st_mode))
        failure = std::strerror(EISDIR);
    else if (!create && ShareConflict(st.st_dev, st.st_ino, access, share))
        failure = kSharingViolation;
    // A constructor that throws does not get its own destructor run, so the descriptor has to be
    // closed here.
    if (failure) {
        ::close(FHandle);
        FHandle = -1;
        if (create) RaiseCreate(AFileName, failure);
        RaiseOpen(AFileName, failure);
    }
    OpenFiles().push_back(TOpenFile{st.st_dev, st.st_ino, access, share, this});
}

TFileStream::~TFileStream() {
    if (FHandle >= 0) {
        // Unregistered before closing: once closed, a deleted file's inode number can be reused,
        // and a stale entry would block the new file.
        Unregister(this);
        ::close(FHandle);
    }
}

// ---------------------------------------------------------------------------
// TMemoryStream

Int64 TMemoryStream::Read(void* Buffer, Int64 Count) {
    // Seek can leave the position negative or past the end; either way nothing is read.
    if (FPosition < 0 || Count <= 0) return 0;
    Int64 n = GetSize() - FPosition;
    if (n <= 0) return 0;
    n = std::min(n, Count);
    std::memcpy(Buffer, FData.data() + FPosition, static_cast<size_t>(n));
    FPosition += n;
    return n;
}

Int64 TMemoryStream::Write(const void* Buffer, Int64 Count) {
    if (FPosition < 0 || Count <= 0) return 0;
    Int64 end;
    if (__builtin_add_overflow(FPosition, Count, &end)) return 0;
    // Writing past the end grows the data first. With size 4 and position 10, two bytes give size
    // 12, and bytes 4 to 9 come from the resize.
    if (end > GetSize()) SetSize(end);
    std::memcpy(FData.data() + FPosition, Buffer, static_cast<size_t>(Count));
    FPosition = end;
    return Count;
}

Int64 TMemoryStream::Seek(Int64 Offset, TSeekOrigin Origin) {
    Int64 base = Origin == soBeginning ? 0 : Origin == soCurrent ? FPosition : GetSize();
    Int64 pos;
    // An overflowing sum leaves the position unchanged. Other results are taken as they are,
    // without clamping to the data.
    if (__builtin_add_overflow(base, Offset, &pos)) return FPosition;
    FPosition = pos;
    return FPosition;
}

void TMemoryStream::SetSize(Int64 NewSize) {
    if (NewSize < 0) throw EStreamError("Out of memory while expanding memory stream");
    try {
        FData.resize(static_cast<size_t>(NewSize));
    } catch (const std::bad_alloc&) {
        throw EStreamError("Out of memory while expanding memory stream");
    } catch (const std::length_error&) {
        throw EStreamError("Out of memory while expanding memory stream");
    }
    if (FPosition > NewSize) FPosition = NewSize;
}

void TMemoryStream::Clear() {
    FData.clear();
    FData.shrink_to_fit();
    FPosition = 0;
}

// Takes the source from its start, whatever its position. This stream's own position stays, unless
// it lies beyond the new size.
void TMemoryStream::LoadFromStream(TStream* Stream) {
    Stream->SetPosition(0);
    Int64 count = Stream->GetSize();
    SetSize(count);
    if (count != 0) Stream->ReadBuffer(FData.data(), count);
}

void TMemoryStream::LoadFromFile(const String& FileName) {
    UsingFileStream(FileName, fmOpenRead | fmShareDenyWrite, [this](TStream* s) { LoadFromStream(s); });
}

// Writes the whole content regardless of FPosition and leaves that unchanged.
void TMemoryStream::SaveToStream(TStream* Stream) {
    if (!FData.empty()) Stream->WriteBuffer(FData.data(), GetSize());
}

void TMemoryStream::SaveToFile(const String& FileName) {
    UsingFileStream(FileName, fmCreate, [this](TStream* s) { SaveToStream(s); });
}

// ---------------------------------------------------------------------------
// TStringStream

Int64 TStringStream::Read(void* Buffer, Int64 Count) {
    // Seek and SetSize keep the position between 0 and the length, so no check for a negative
    // position is needed.
    Int64 n = std::min<Int64>(static_cast<Int64>(FDataString.size()) - FPosition, Count);
    if (n <= 0) return 0;
    std::memcpy(Buffer, FDataString.data() + FPosition, static_cast<size_t>(n));
    FPosition += n;
    return n;
}

Int64 TStringStream::Write(const void* Buffer, Int64 Count) {
    if (Count <= 0) return 0;
    // Compared by subtraction, so the sum on the next line cannot overflow.
    if (Count > static_cast<Int64>(FDataString.max_size()) - FPosition) return 0;
    const size_t end = static_cast<size_t>(FPosition + Count);
    // Writing inside the text overwrites; the rest of the text is kept.
    if (end > FDataString.size()) {
        try {
            FDataString.resize(end);
        } catch (const std::bad_alloc&) {
            // Reported as zero bytes written, which WriteBuffer turns into EWriteError.
            return 0;
        }
    }
    std::memcpy(FDataString.data() + FPosition, Buffer, static_cast<size_t>(Count));
    FPosition = static_cast<Int64>(end);
    return Count;
}

Int64 TStringStream::Seek(Int64 Offset, TSeekOrigin Origin) {
    const Int64 size = static_cast<Int64>(FDataString.size());
    Int64 base = Origin == soBeginning ? 0 : Origin == soCurrent ? FPosition : size;
    Int64 pos;
    // On overflow the position goes to the end that Offset points towards.
    if (__builtin_add_overflow(base, Offset, &pos)) pos = Offset < 0 ? 0 : size;
    // Unlike the memory stream this one clamps: with 5 bytes, seeking to 10 gives 5.
    FPosition = std::clamp<Int64>(pos, 0, size);
    return FPosition;
}

void TStringStream::SetSize(Int64 NewSize) {
    // A negative size empties the text here, where TMemoryStream raises.
    if (NewSize < 0) NewSize = 0;
    FDataString.resize(static_cast<size_t>(NewSize));
    if (FPosition > NewSize) FPosition = NewSize;
}

// Returns fewer characters near the end, and an empty string at the end or for a Count of zero or
// less.
String TStringStream::ReadString(Int64 Count) {
    Int64 n = std::min<Int64>(static_cast<Int64>(FDataString.size()) - FPosition, Count);
    if (n <= 0) return String();
    String r = FDataString.substr(static_cast<size_t>(FPosition), static_cast<size_t>(n));
    FPosition += n;
    return r;
}

// Goes through Write, so it overwrites text at the position and extends it as needed.
void TStringStream::WriteString(const String& AString) {
    Write(AString.data(), static_cast<Int64>(AString.size()));
}
