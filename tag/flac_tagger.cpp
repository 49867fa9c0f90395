/*
 * Writes tag fields into a native FLAC file through libFLAC's metadata chain, reading the chain
 * through stdio callbacks over the caller's open FILE. TagFlacFile finds or creates the
 * VORBIS_COMMENT block, copies its entries into strings, lets WriteFields replace the fields'
 * entries, and refills the block in the new order. It then writes the chain back in place when the
 * new blocks fit the old space; otherwise it hands the whole file to RewriteThroughTemp, whose
 * sink receives it through a write-only callback. Unique_ptr deleters free the chain and the
 * iterator on every return.
 */
#include "tag/flac_tagger.h"

#include <FLAC/metadata.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace tag {
namespace {

size_t ReadCb(void* ptr, size_t size, size_t n, FLAC__IOHandle h) {
    return std::fread(ptr, size, n, static_cast<std::FILE*>(h));
}
size_t WriteCb(const void* ptr, size_t size, size_t n, FLAC__IOHandle h) {
    return std::fwrite(ptr, size, n, static_cast<std::FILE*>(h));
}
int SeekCb(FLAC__IOHandle h, FLAC__int64 offset, int whence) {
    return Seek64(static_cast<std::FILE*>(h), offset, whence);
}
FLAC__int64 TellCb(FLAC__IOHandle h) {
    return Tell64(static_cast<std::FILE*>(h));
}
int EofCb(FLAC__IOHandle h) {
    return std::feof(static_cast<std::FILE*>(h));
}

FLAC__IOCallbacks FileCallbacks() {
    FLAC__IOCallbacks cb{};
    cb.read = ReadCb;
    cb.write = WriteCb;
    cb.seek = SeekCb;
    cb.tell = TellCb;
    cb.eof = EofCb;
    cb.close = nullptr;  // the caller closes
    return cb;
}

size_t SinkWriteCb(const void* ptr, size_t size, size_t n, FLAC__IOHandle h) {
    // Sink::Write takes a byte count, so size*n is passed; success reports all n items as fwrite
    // would, and a failed write reports 0 items.
    return static_cast<Sink*>(h)->Write(ptr, size * n) ? n : 0;
}

struct ChainDeleter {
    void operator()(FLAC__Metadata_Chain* c) const { FLAC__metadata_chain_delete(c); }
};
struct IteratorDeleter {
    void operator()(FLAC__Metadata_Iterator* i) const { FLAC__metadata_iterator_delete(i); }
};

std::string ChainError(FLAC__Metadata_Chain* chain) {
    return FLAC__Metadata_ChainStatusString[FLAC__metadata_chain_status(chain)];
}

// The VORBIS_COMMENT block of the chain, made after STREAMINFO when there
// is none.
FLAC__StreamMetadata* CommentBlock(FLAC__Metadata_Chain* chain) {
    // Walks every block from the first, and returns the first VORBIS_COMMENT block found, which
    // stays owned by the chain.
    std::unique_ptr<FLAC__Metadata_Iterator, IteratorDeleter> it(FLAC__metadata_iterator_new());
    if (!it) return nullptr;
    FLAC__metadata_iterator_init(it.get(), chain);
    do {
        if (FLAC__metadata_iterator_get_block_type(it.get()) == FLAC__METADATA_TYPE_VORBIS_COMMENT) {
            return FLAC__metadata_iterator_get_block(it.get());
        }
    } while (FLAC__metadata_iterator_next(it.get()));
    // Reset so that the new block lands directly after the first block rather than after the last
    // one the loop visited.
    FLAC__metadata_iterator_init(it.get(), chain);  // at STREAMINFO
    FLAC__StreamMetadata* block = FLAC__metadata_object_new(FLAC__METADATA_TYPE_VORBIS_COMMENT);
    if (!block) return nullptr;
    // On success the chain owns the block; on failure it is still ours and must be deleted here.
    if (!FLAC__metadata_iterator_insert_block_after(it.get(), block)) {
        FLAC__metadata_object_delete(block);
        return nullptr;
    }
    return block;
}

}  // namespace

bool TagFlacFile(FileAccess& files, const std::string& path, FilePtr& file, const FieldValues& values,
                 std::string& error) {
    std::unique_ptr<FLAC__Metadata_Chain, ChainDeleter> chain(FLAC__metadata_chain_new());
    if (!chain) {
        error = "out of memory";
        return false;
    }
    const FLAC__IOCallbacks callbacks = FileCallbacks();
    if (!FLAC__metadata_chain_read_with_callbacks(chain.get(), file.get(), callbacks)) {
        error = "cannot read its FLAC metadata: " + ChainError(chain.get());
        return false;
    }
    FLAC__StreamMetadata* block = CommentBlock(chain.get());
    if (!block) {
        error = "out of memory";
        return false;
    }
    std::vector<std::string> comments;
    // Entries carry an explicit length and need not end with a NUL, so each is copied by its
    // length.
    const auto& vc = block->data.vorbis_comment;
    for (FLAC__uint32 i = 0; i < vc.num_comments; ++i) {
        comments.emplace_back(reinterpret_cast<const char*>(vc.comments[i].entry), vc.comments[i].length);
    }
    WriteFields(comments, values);
    // All entries are dropped and appended again, so the block holds exactly the merged list in
    // its order.
    if (!FLAC__metadata_object_vorbiscomment_resize_comments(block, 0)) {
        error = "out of memory";
        return false;
    }
    for (const auto& c : comments) {
        FLAC__StreamMetadata_VorbisComment_Entry entry;
        entry.length = static_cast<FLAC__uint32>(c.size());
        entry.entry = reinterpret_cast<FLAC__byte*>(const_cast<char*>(c.data()));
        // With copy true libFLAC keeps its own copy, so pointing at the string's buffer for the
        // call is enough.
        if (!FLAC__metadata_object_vorbiscomment_append_comment(block, entry, /*copy=*/true)) {
            error = "cannot store the comment " + c;
            return false;
        }
    }

    // With padding allowed, a change in size can be absorbed by the padding block; only when that
    // is impossible is a temporary file needed.
    if (!FLAC__metadata_chain_check_if_tempfile_needed(chain.get(), /*use_padding=*/true)) {
        // The blocks fit where the old ones were: the audio stays untouched.
        if (!FLAC__metadata_chain_write_with_callbacks(chain.get(), true, file.get(), callbacks) ||
            std::fflush(file.get()) != 0) {
            // fflush makes a write error still held in the stdio buffer surface before success is
            // reported.
            error = "cannot write its metadata: " + ChainError(chain.get());
            return false;
        }
        return true;
    }

    return RewriteThroughTemp(
        files, path, file,
        [&](Sink& sink) {
            // Only write is set, because the temporary side is only written to, while the original
            // is read through the full callback set.
            FLAC__IOCallbacks sinkCallbacks{};
            sinkCallbacks.write = SinkWriteCb;
            if (FLAC__metadata_chain_write_with_callbacks_and_tempfile(chain.get(), true, file.get(), callbacks, &sink,
                                                                       sinkCallbacks))
                return true;
            error = "cannot write the new file: " + ChainError(chain.get());
            return false;
        },
        error);
}

}  // namespace tag
