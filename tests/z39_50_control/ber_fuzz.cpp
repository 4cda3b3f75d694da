// Fuzz target for the BER decoder: the framing test, the decoder and every reader on every
// node of what it decodes, then a round trip of the decoded tree through the encoder.

#include "z39_50_control/ber/Ber.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

// Touches every node with the readers; returns the number of nodes seen.
int walk(const BerNode* node, int depth)
{
    if (depth > kBerMaxDepth + 1)
        std::abort(); // the decoder let a tree grow deeper than its limit
    int nodes = 1;
    if (node->constructed) {
        int children = 0;
        for (const BerNode* child : berChildren(node)) {
            if (child->parent != node)
                std::abort();
            nodes += walk(child, depth + 1);
            ++children;
        }
        if (children != node->count)
            std::abort();
        return nodes;
    }
    volatile qint32 value = berGetInteger(node);
    (void)value;
    const QByteArray text = berGetString(node);
    if (text.size() != node->count)
        std::abort();
    char small[8];
    berCopyString(node, small, sizeof small);
    berGetBitString(node);
    berGetOid(node);
    return nodes;
}

BerNode* sharedPool()
{
    static BerNode* pool = [] {
        BerNode* root = berNewPool();
        root->pool->maxNodes = 1 << 16;
        return root;
    }();
    return pool;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* bytes = reinterpret_cast<const char*>(data);
    const qsizetype available = qsizetype(size);
    qsizetype total = 0;
    const bool complete = berPduLength(bytes, available, &total);
    if (complete && (total <= 0 || total > available))
        std::abort();

    BerNode* root = sharedPool();
    // The decoder must stay inside the buffer whether or not the framing test accepted it.
    if (!berParse(bytes, available, root))
        return 0;
    if (!complete)
        std::abort(); // decoded, yet the framing test would have waited for more
    const int nodes = walk(root, 0);

    // A decoded tree encodes (with definite lengths) into something that decodes to the
    // same number of nodes.
    const QByteArray encoded = berEncode(root);
    if (encoded.isEmpty())
        std::abort();
    BerTree again(berNewPool());
    again->pool->maxNodes = 1 << 16;
    if (!berParse(encoded, again.get()) || walk(again.get(), 0) != nodes)
        std::abort();
    return 0;
}
