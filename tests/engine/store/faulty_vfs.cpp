/*
 * Puts a layer between SQLite and its "unix" file layer that can answer chosen calls with an
 * error. The constructor registers a table of the vfs functions as SQLite's default, and vfsOpen
 * gives each file it opens the table of the file functions. Those functions find their FaultyVfs
 * through pAppData or the file's owner pointer; where a fault is possible they ask check() first
 * and reach the real layer only if it returns 0. The counters behind check() are shared by all
 * files of the layer. The FaultyVfs must outlive the connections opened through it, because their
 * files point back to it.
 */
#include "faulty_vfs.h"

#include <sqlite3.h>

#include <cstring>
#include <memory>
#include <stdexcept>

namespace store_test {

namespace {

// SQLite allocates the memory for this, szOsFile bytes per file, and runs no constructor, so the
// fields hold nothing usable until vfsOpen sets them.
struct FaultyFile {
  sqlite3_file base;  // first, so SQLite's sqlite3_file* is this object
  FaultyVfs* owner;
  sqlite3_file* real;  // the default layer's file, allocated separately
};

FaultyFile* self(sqlite3_file* f) { return reinterpret_cast<FaultyFile*>(f); }
FaultyVfs& ownerOf(sqlite3_vfs* vfs) { return *static_cast<FaultyVfs*>(vfs->pAppData); }
sqlite3_vfs* realVfs(sqlite3_vfs* vfs) { return ownerOf(vfs).wrapped(); }

// Expects a single bit. A combined mask such as kAllOperations matches no case and gets the
// general SQLITE_IOERR.
int ownError(Operation op) {
  switch (op) {
    case kOpen: return SQLITE_CANTOPEN;
    case kDelete: return SQLITE_IOERR_DELETE;
    case kAccess: return SQLITE_IOERR_ACCESS;
    case kRead: return SQLITE_IOERR_READ;
    case kWrite: return SQLITE_IOERR_WRITE;
    case kTruncate: return SQLITE_IOERR_TRUNCATE;
    case kSync: return SQLITE_IOERR_FSYNC;
    case kFileSize: return SQLITE_IOERR_FSTAT;
    case kLock: return SQLITE_IOERR_LOCK;
    case kUnlock: return SQLITE_IOERR_UNLOCK;
    case kShmMap: return SQLITE_IOERR_SHMMAP;
    case kShmLock: return SQLITE_IOERR_SHMLOCK;
    default: return SQLITE_IOERR;
  }
}

// The file's methods: each asks the owner whether to fail, then passes the call on.
int fileClose(sqlite3_file* f) {
  // Closing does not ask check(), so an armed fault neither counts it nor keeps the real file
  // open. The real file came from sqlite3_malloc in vfsOpen and is freed here with the matching
  // call, after its own close has run.
  FaultyFile* file = self(f);
  const int rc = file->real->pMethods ? file->real->pMethods->xClose(file->real) : SQLITE_OK;
  sqlite3_free(file->real);
  file->real = nullptr;
  return rc;
}
int fileRead(sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset) {
  if (const int rc = self(f)->owner->check(kRead)) return rc;
  return self(f)->real->pMethods->xRead(self(f)->real, buffer, amount, offset);
}
int fileWrite(sqlite3_file* f, const void* buffer, int amount, sqlite3_int64 offset) {
  FaultyFile* file = self(f);
  if (const int rc = file->owner->check(kWrite)) {
    // With a torn write of 4096 bytes, the first 2048 reach the file and the caller still gets the
    // error. The result of the half write is dropped because the call fails either way. A write of
    // one byte has no half and leaves nothing.
    if (file->owner->tornWrite() && amount > 1)
      file->real->pMethods->xWrite(file->real, buffer, amount / 2, offset);
    return rc;
  }
  return file->real->pMethods->xWrite(file->real, buffer, amount, offset);
}
int fileTruncate(sqlite3_file* f, sqlite3_int64 size) {
  if (const int rc = self(f)->owner->check(kTruncate)) return rc;
  return self(f)->real->pMethods->xTruncate(self(f)->real, size);
}
int fileSync(sqlite3_file* f, int flags) {
  if (const int rc = self(f)->owner->check(kSync)) return rc;
  return self(f)->real->pMethods->xSync(self(f)->real, flags);
}
int fileSize(sqlite3_file* f, sqlite3_int64* size) {
  if (const int rc = self(f)->owner->check(kFileSize)) return rc;
  return self(f)->real->pMethods->xFileSize(self(f)->real, size);
}
int fileLock(sqlite3_file* f, int level) {
  if (const int rc = self(f)->owner->check(kLock)) return rc;
  return self(f)->real->pMethods->xLock(self(f)->real, level);
}
int fileUnlock(sqlite3_file* f, int level) {
  if (const int rc = self(f)->owner->check(kUnlock)) return rc;
  return self(f)->real->pMethods->xUnlock(self(f)->real, level);
}
// Passed on without check(), like the other calls that have no bit in Operation, so it does not
// shift which operation is the n-th.
int fileCheckReservedLock(sqlite3_file* f, int* out) {
  return self(f)->real->pMethods->xCheckReservedLock(self(f)->real, out);
}
int fileControl(sqlite3_file* f, int op, void* arg) { return self(f)->real->pMethods->xFileControl(self(f)->real, op, arg); }
int fileSectorSize(sqlite3_file* f) { return self(f)->real->pMethods->xSectorSize(self(f)->real); }
int fileDeviceCharacteristics(sqlite3_file* f) {
  return self(f)->real->pMethods->xDeviceCharacteristics(self(f)->real);
}
int fileShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
  if (const int rc = self(f)->owner->check(kShmMap)) return rc;
  return self(f)->real->pMethods->xShmMap(self(f)->real, region, size, extend, out);
}
int fileShmLock(sqlite3_file* f, int offset, int n, int flags) {
  // Releasing a lock cannot fail in the system layer either; only taking one is a fault.
  if (flags & SQLITE_SHM_LOCK)
    if (const int rc = self(f)->owner->check(kShmLock)) return rc;
  // Unlock calls come straight here, uncounted; a lock call comes here once check() has let it
  // through.
  return self(f)->real->pMethods->xShmLock(self(f)->real, offset, n, flags);
}
void fileShmBarrier(sqlite3_file* f) { self(f)->real->pMethods->xShmBarrier(self(f)->real); }
int fileShmUnmap(sqlite3_file* f, int deleteFlag) { return self(f)->real->pMethods->xShmUnmap(self(f)->real, deleteFlag); }
int fileFetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) {
  return self(f)->real->pMethods->xFetch(self(f)->real, offset, amount, out);
}
int fileUnfetch(sqlite3_file* f, sqlite3_int64 offset, void* p) {
  return self(f)->real->pMethods->xUnfetch(self(f)->real, offset, p);
}

// The entries are positional and must follow the order of sqlite3_io_methods. The leading 3 is the
// structure version: it tells SQLite that the shared memory methods (from version 2) and the fetch
// methods (from version 3) are present.
const sqlite3_io_methods kMethods = {
    3,           fileClose,        fileRead,     fileWrite,     fileTruncate,
    fileSync,    fileSize,         fileLock,     fileUnlock,    fileCheckReservedLock,
    fileControl, fileSectorSize,   fileDeviceCharacteristics,   fileShmMap,
    fileShmLock, fileShmBarrier,   fileShmUnmap, fileFetch,     fileUnfetch,
};

int vfsOpen(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
  FaultyFile* file = self(f);
  file->base.pMethods = nullptr;  // SQLite calls no method of a file whose open failed
  // A fault here returns before anything is allocated, and with pMethods null SQLite will not call
  // fileClose, so there is nothing to release.
  if (const int rc = ownerOf(vfs).check(kOpen)) return rc;
  sqlite3_vfs* real = realVfs(vfs);
  // The real layer needs its own szOsFile bytes, a different size from FaultyFile, hence a
  // separate block.
  auto* inner = static_cast<sqlite3_file*>(sqlite3_malloc(real->szOsFile));
  if (!inner) return SQLITE_NOMEM;
  // Zeroed so that pMethods is null below unless the real open set it.
  std::memset(inner, 0, static_cast<size_t>(real->szOsFile));
  const int rc = real->xOpen(real, name, inner, flags, outFlags);
  if (!inner->pMethods) {
    sqlite3_free(inner);
    // Without methods SQLite could not use or close the file, so even a result of SQLITE_OK is
    // turned into a failure to open.
    return rc == SQLITE_OK ? SQLITE_CANTOPEN : rc;
  }
  // From here the file must be closed even when the open failed, so it gets our methods.
  file->owner = &ownerOf(vfs);
  file->real = inner;
  file->base.pMethods = &kMethods;
  return rc;
}
int vfsDelete(sqlite3_vfs* vfs, const char* name, int syncDir) {
  if (const int rc = ownerOf(vfs).check(kDelete)) return rc;
  return realVfs(vfs)->xDelete(realVfs(vfs), name, syncDir);
}
int vfsAccess(sqlite3_vfs* vfs, const char* name, int flags, int* out) {
  if (const int rc = ownerOf(vfs).check(kAccess)) return rc;
  return realVfs(vfs)->xAccess(realVfs(vfs), name, flags, out);
}
int vfsFullPathname(sqlite3_vfs* vfs, const char* name, int size, char* out) {
  return realVfs(vfs)->xFullPathname(realVfs(vfs), name, size, out);
}
void* vfsDlOpen(sqlite3_vfs* vfs, const char* name) { return realVfs(vfs)->xDlOpen(realVfs(vfs), name); }
void vfsDlError(sqlite3_vfs* vfs, int size, char* out) { realVfs(vfs)->xDlError(realVfs(vfs), size, out); }
void (*vfsDlSym(sqlite3_vfs* vfs, void* handle, const char* symbol))(void) {
  return realVfs(vfs)->xDlSym(realVfs(vfs), handle, symbol);
}
void vfsDlClose(sqlite3_vfs* vfs, void* handle) { realVfs(vfs)->xDlClose(realVfs(vfs), handle); }
int vfsRandomness(sqlite3_vfs* vfs, int size, char* out) { return realVfs(vfs)->xRandomness(realVfs(vfs), size, out); }
int vfsSleep(sqlite3_vfs* vfs, int micros) { return realVfs(vfs)->xSleep(realVfs(vfs), micros); }
int vfsCurrentTime(sqlite3_vfs* vfs, double* out) { return realVfs(vfs)->xCurrentTime(realVfs(vfs), out); }
int vfsGetLastError(sqlite3_vfs* vfs, int size, char* out) { return realVfs(vfs)->xGetLastError(realVfs(vfs), size, out); }
int vfsCurrentTimeInt64(sqlite3_vfs* vfs, sqlite3_int64* out) { return realVfs(vfs)->xCurrentTimeInt64(realVfs(vfs), out); }

}  // namespace

// A value that is not a single operation gives "none", including the zero that firstFailure()
// returns when nothing has failed.
const char* operationName(Operation op) {
  switch (op) {
    case kOpen: return "open";
    case kDelete: return "delete";
    case kAccess: return "access";
    case kRead: return "read";
    case kWrite: return "write";
    case kTruncate: return "truncate";
    case kSync: return "sync";
    case kFileSize: return "file size";
    case kLock: return "lock";
    case kUnlock: return "unlock";
    case kShmMap: return "shared memory map";
    case kShmLock: return "shared memory lock";
    default: return "none";
  }
}

// The current default is looked up before this layer is registered; afterwards the same lookup
// would return this layer itself.
FaultyVfs::FaultyVfs()
    : vfs_(std::make_unique<sqlite3_vfs>()), real_(sqlite3_vfs_find("unix")), previousDefault_(sqlite3_vfs_find(nullptr)) {
  sqlite3_vfs* real = real_;
  if (!real) throw std::runtime_error("SQLite has no 'unix' file layer to wrap");
  // Version 2 adds xCurrentTimeInt64. Version 3 would promise system call methods, which are not
  // set here.
  vfs_->iVersion = 2;
  // The size SQLite allocates for each file before it calls vfsOpen, which writes a FaultyFile
  // into it.
  vfs_->szOsFile = static_cast<int>(sizeof(FaultyFile));
  vfs_->mxPathname = real->mxPathname;
  vfs_->zName = "faulty";
  vfs_->pAppData = this;
  vfs_->xOpen = vfsOpen;
  vfs_->xDelete = vfsDelete;
  vfs_->xAccess = vfsAccess;
  vfs_->xFullPathname = vfsFullPathname;
  vfs_->xDlOpen = vfsDlOpen;
  vfs_->xDlError = vfsDlError;
  vfs_->xDlSym = vfsDlSym;
  vfs_->xDlClose = vfsDlClose;
  vfs_->xRandomness = vfsRandomness;
  vfs_->xSleep = vfsSleep;
  vfs_->xCurrentTime = vfsCurrentTime;
  vfs_->xGetLastError = vfsGetLastError;
  vfs_->xCurrentTimeInt64 = vfsCurrentTimeInt64;
  // Comes last because SQLite may use the table as soon as it is registered; the 1 makes it the
  // default.
  if (sqlite3_vfs_register(vfs_.get(), 1) != SQLITE_OK) throw std::runtime_error("cannot register the faulty file layer");
}

// SQLite keeps the bare pointer, so the layer has to be unregistered before vfs_ is freed.
// Registering the earlier default again, with 1, only makes it the default once more.
FaultyVfs::~FaultyVfs() {
  sqlite3_vfs_unregister(vfs_.get());
  if (previousDefault_) sqlite3_vfs_register(previousDefault_, 1);
}

void FaultyVfs::arm(const Fault& fault) {
  fault_ = fault;
  operations_ = matching_ = failures_ = 0;
  firstFailure_ = Operation{};
}

// Counts the operation and decides its fate. With at = 3 and ops = kWrite, the first two writes
// pass, the third returns SQLITE_IOERR_WRITE and the fourth passes again, or fails too if
// fromThenOn is set. Reads in between raise operations_ but not matching_, so they do not bring
// the fault nearer.
int FaultyVfs::check(Operation op) {
  ++operations_;
  // With no fault armed the call is still counted in operations_, but matching_ stays at 0.
  if (fault_.at <= 0 || !(fault_.ops & op)) return 0;
  ++matching_;
  if (matching_ < fault_.at || (matching_ > fault_.at && !fault_.fromThenOn)) return 0;
  if (failures_++ == 0) firstFailure_ = op;
  return fault_.code ? fault_.code : ownError(op);
}

}  // namespace store_test
