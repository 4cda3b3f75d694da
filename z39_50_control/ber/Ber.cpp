/*
 * Builds, encodes, checks and decodes trees of BER elements whose nodes live in a shared pool. The
 * root is the pool's first node, and any node leads to the pool, so one node is enough to grow,
 * reset or free the whole. The berAdd functions build a tree from the top down; berEncode then
 * measures it from the leaves up and writes it in a second pass from the stored lengths. In the
 * other direction berCheckPdu tells whether a whole element has arrived, and berParse resets the
 * pool and builds the tree. Parsed primitive nodes point into the caller's buffer, which must
 * outlive them.
 */
#include "z39_50_control/ber/Ber.h"

#include <cctype>
#include <cstring>
#include <limits>
#include <new>

namespace {

// Nodes keep their lengths and counts as qint32, so anything longer has to be refused before it is
// narrowed.
constexpr qsizetype kMaxContentLength = std::numeric_limits<qint32>::max();
// Subidentifiers a dotted OBJECT IDENTIFIER may have (Z39.50 uses fewer than 15).
constexpr int kMaxOidSubidentifiers = 128;

const uchar* octets(const char* p)
{
    return reinterpret_cast<const uchar*>(p);
}

// A reset keeps the first block, so the root's address stays valid for the life of the pool.
BerNode* rootOf(BerPool* pool)
{
    return &pool->blocks.front()[0];
}

// Takes the next slot of the newest block, growing the pool when that block is full. The node
// comes back unlinked, and its slot is given back only by a reset or by freeing the pool.
BerNode* allocNode(BerPool* pool)
{
    if (pool->nodesInUse >= pool->maxNodes)
        return nullptr;
    if (pool->nextFree >= pool->nodesPerBlock && !berGrowPool(rootOf(pool)))
        return nullptr;
    // After a reset the first block still holds old nodes, so the slot is cleared before use.
    BerNode* node = &pool->blocks.back()[pool->nextFree++];
    *node = BerNode{};
    node->pool = pool;
    ++pool->nodesInUse;
    return node;
}

// The child must be detached, since its old links are overwritten. In a constructed node count is
// the number of children; in a primitive one it is the number of content octets.
void linkLast(BerNode* parent, BerNode* child)
{
    child->parent = parent;
    child->previous = parent->lastChild;
    child->next = nullptr;
    if (parent->lastChild)
        parent->lastChild->next = child;
    else
        parent->child = child;
    parent->lastChild = child;
    ++parent->count;
}

// Only the links change: the node keeps its own children and its slot in the pool. A node without
// a parent is left as it is.
void unlink(BerNode* node)
{
    BerNode* parent = node->parent;
    if (!parent)
        return;
    if (node->previous)
        node->previous->next = node->next;
    else
        parent->child = node->next;
    if (node->next)
        node->next->previous = node->previous;
    else
        parent->lastChild = node->previous;
    --parent->count;
    node->parent = node->previous = node->next = nullptr;
}

BerNode* newChild(BerNode* parent, quint16 tag, quint8 cls, bool constructed)
{
    // A null parent gives a null child, so nested builder calls pass a failure down the chain and
    // need no check at each level.
    if (!parent || !parent->constructed || !parent->pool)
        return nullptr;
    BerNode* node = allocNode(parent->pool);
    if (!node)
        return nullptr;
    node->tag = tag;
    node->cls = cls & 3;
    node->constructed = constructed ? 1 : 0;
    linkLast(parent, node);
    return node;
}

// ---- encoder helpers ----

int identifierSize(quint16 tag)
{
    // Tags up to 30 fit in the first octet. Higher ones add one octet per 7 bits, so a 16-bit tag
    // takes at most four octets in all.
    if (tag < 31)
        return 1;
    if (tag < 0x80)
        return 2;
    if (tag < 0x4000)
        return 3;
    return 4;
}

// Below 128 the length is its own single octet; from there on one octet gives the number of length
// octets that follow. Five are enough because lengths stay within 31 bits.
int lengthSize(qsizetype length)
{
    if (length < 0x80)
        return 1;
    if (length < 0x100)
        return 2;
    if (length < 0x10000)
        return 3;
    if (length < 0x1000000)
        return 4;
    return 5;
}

// Returns the position after the octets written. A constructed context element with tag 200
// becomes BF 81 48: the class and form bits with 1F, then 200 split as 1 * 128 + 72.
char* writeIdentifier(const BerNode* node, char* out)
{
    const uchar first = uchar((node->cls & 3) << 6) | (node->constructed ? 0x20 : 0);
    const quint16 tag = node->tag;
    if (tag < 31) {
        *out++ = char(first | tag);
        return out;
    }
    *out++ = char(first | 0x1F);
    // Base-128 groups, most significant first, bit 8 set on all but the last.
    for (int shift = (identifierSize(tag) - 2) * 7; shift > 0; shift -= 7)
        *out++ = char(0x80 | ((tag >> shift) & 0x7F));
    *out++ = char(tag & 0x7F);
    return out;
}

// Must agree with lengthSize, which berComputeLengths used to size the output. A length of 300 is
// written as 82 01 2C.
char* writeLength(qsizetype length, char* out)
{
    const int size = lengthSize(length);
    if (size == 1) {
        *out++ = char(length);
        return out;
    }
    *out++ = char(0x80 | (size - 1));
    for (int shift = (size - 2) * 8; shift >= 0; shift -= 8)
        *out++ = char((length >> shift) & 0xFF);
    return out;
}

// ---- decoder helpers ----

BerFrame checkElement(const char* buffer, qsizetype available, qsizetype* total, int depth)
{
    *total = -1;
    // Nested indefinite lengths make this function call itself, so the depth limit keeps hostile
    // or broken input from exhausting the stack.
    if (depth > kBerMaxDepth)
        return BerFrame::Malformed;
    int tag = 0;
    bool constructed = false;
    const int idSize = berDecodeTag(buffer, available, &tag, nullptr, &constructed);
    if (idSize < 0)
        return BerFrame::Malformed;
    if (idSize == 0)
        return BerFrame::Incomplete;
    qsizetype length = 0;
    const int lenSize = berDecodeLength(buffer + idSize, available - idSize, &length);
    if (lenSize < 0)
        return BerFrame::Malformed;
    if (lenSize == 0)
        return BerFrame::Incomplete;
    const qsizetype header = idSize + lenSize;
    // The contents of a definite element are not examined here. The total is set even when octets
    // are still missing: 30 05 with four octets at hand gives 7 and Incomplete.
    if (length >= 0) {
        *total = header + length;
        return *total <= available ? BerFrame::Complete : BerFrame::Incomplete;
    }
    if (!constructed)
        return BerFrame::Malformed; // X.690 allows the indefinite form only when constructed
    // Indefinite: walk the contained elements up to the end-of-contents octets.
    qsizetype pos = header;
    for (;;) {
        // Two octets are needed to tell the end-of-contents mark from the start of another
        // element.
        if (available - pos < 2)
            return BerFrame::Incomplete;
        if (buffer[pos] == 0 && buffer[pos + 1] == 0)
            break;
        qsizetype inner = 0;
        const BerFrame frame = checkElement(buffer + pos, available - pos, &inner, depth + 1);
        if (frame != BerFrame::Complete)
            return frame == BerFrame::Malformed ? frame : BerFrame::Incomplete;
        pos += inner;
    }
    // The same limit as for definite lengths, needed because berDecodeNode stores this content
    // length in a qint32.
    if (pos + 2 - header > kMaxContentLength)
        return BerFrame::Malformed;
    *total = pos + 2;
    return BerFrame::Complete;
}

} // namespace

// ---- pool ----

BerNode* berNewPool(int nodesPerBlock)
{
    try {
        auto pool = std::make_unique<BerPool>();
        pool->nodesPerBlock = qMax(1, nodesPerBlock);
        pool->blocks.push_back(std::make_unique<BerNode[]>(size_t(pool->nodesPerBlock)));
        BerNode* root = rootOf(pool.get());
        root->pool = pool.get();
        root->constructed = 1; // ready to take children, as after a reset
        pool->nextFree = 1;
        pool->nodesInUse = 1;
        // Until here the unique_ptr frees the pool if an allocation throws; from here on it is
        // owned through root->pool and must go to berFreePool.
        pool.release();
        return root;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

BerNode* berNewTree(quint16 tag, quint8 cls, int nodesPerBlock)
{
    BerNode* root = berNewPool(nodesPerBlock);
    return root ? berResetNode(root, tag, cls) : nullptr;
}

// Empties the whole pool whichever node is passed, and returns the root. Pointers to other nodes
// and to berAlloc memory are invalid afterwards.
BerNode* berResetNode(BerNode* anyNode, quint16 tag, quint8 cls)
{
    if (!anyNode || !anyNode->pool)
        return nullptr;
    // Read before the blocks are dropped, since anyNode may itself lie in one of them.
    BerPool* pool = anyNode->pool;
    pool->blocks.resize(1);
    pool->buffers.clear();
    pool->nextFree = 1;
    pool->nodesInUse = 1;
    BerNode* root = rootOf(pool);
    *root = BerNode{};
    root->pool = pool;
    root->tag = tag;
    root->cls = cls & 3;
    root->constructed = 1;
    return root;
}

// The passed node goes with the pool, as do all others taken from it. Null is accepted.
void berFreePool(BerNode* anyNode)
{
    if (anyNode)
        delete anyNode->pool;
}

bool berGrowPool(BerNode* anyNode)
{
    if (!anyNode || !anyNode->pool)
        return false;
    BerPool* pool = anyNode->pool;
    // Counts whole blocks, so the last one may reach past maxNodes; allocNode holds the exact
    // limit. With 100 per block and a maximum of 250, a third block is added but only 50 of its
    // slots are used.
    if (qsizetype(pool->blocks.size()) * pool->nodesPerBlock >= pool->maxNodes)
        return false;
    try {
        pool->blocks.push_back(std::make_unique<BerNode[]>(size_t(pool->nodesPerBlock)));
    } catch (const std::bad_alloc&) {
        return false;
    }
    // Slots still free in the previous block are given up, because allocNode looks only at the
    // newest one.
    pool->nextFree = 0;
    return true;
}

char* berAlloc(BerNode* anyNode, qsizetype size)
{
    if (!anyNode || !anyNode->pool || size < 0 || size > kMaxContentLength)
        return nullptr;
    try {
        // The memory is zeroed, which berAddBitString relies on, and a request for 0 octets still
        // gets one so that the result is not null. It lasts until the pool is reset or freed.
        QByteArray& buffer = anyNode->pool->buffers.emplace_back(qMax<qsizetype>(size, 1), '\0');
        return buffer.data();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// ---- builders ----

BerNode* berAddConstructed(BerNode* parent, quint16 tag, quint8 cls)
{
    return newChild(parent, tag, cls, true);
}

BerNode* berAddOctets(BerNode* parent, quint16 tag, quint8 cls, const char* contents, qsizetype length)
{
    if (length < 0 || length > kMaxContentLength || (length > 0 && !contents))
        return nullptr;
    // Checked before the copy, so that no pool memory is spent on a parent that cannot take a
    // child.
    if (!parent || !parent->constructed)
        return nullptr;
    char* copy = berAlloc(parent, length);
    if (!copy)
        return nullptr;
    if (length > 0)
        std::memcpy(copy, contents, size_t(length));
    // The node is linked only once its contents are ready, so a failed copy leaves the tree
    // unchanged.
    BerNode* node = newChild(parent, tag, cls, false);
    if (!node)
        return nullptr;
    node->data = copy;
    node->count = qint32(length);
    return node;
}

BerNode* berAddInteger(BerNode* parent, quint16 tag, quint8 cls, qint32 value)
{
    BerNode* node = newChild(parent, tag, cls, false);
    if (!node)
        return nullptr;
    const quint32 v = quint32(value);
    for (int i = 0; i < 4; ++i)
        node->integer[i] = quint8(v >> (24 - 8 * i));
    // Minimal two's-complement form: drop a leading octet that only repeats the sign.
    int start = 0;
    // At least one octet stays. 128 is held as 00 00 00 80 and shortens to 00 80, since dropping
    // the last zero would make it negative; -1 shortens from FF FF FF FF to FF.
    while (start < 3) {
        const quint8 lead = node->integer[start];
        const quint8 nextOctet = node->integer[start + 1];
        if ((lead == 0x00 && nextOctet < 0x80) || (lead == 0xFF && nextOctet >= 0x80))
            ++start;
        else
            break;
    }
    // The contents lie inside the node itself, so a copy of the node would still point at the
    // original's octets.
    node->data = reinterpret_cast<const char*>(node->integer + start);
    node->count = 4 - start;
    return node;
}

BerNode* berAddBitString(BerNode* parent, quint16 tag, quint8 cls, const QByteArray& flags)
{
    if (!parent || !parent->constructed)
        return nullptr;
    const qsizetype bits = flags.size();
    const qsizetype size = 1 + (bits + 7) / 8;
    char* contents = berAlloc(parent, size);
    if (!contents)
        return nullptr;
    // The first content octet tells how many low bits of the last one are unused. The flags
    // "ynyyn" give 03 B0: three unused bits, then 10110 from the top bit down.
    contents[0] = char(bits % 8 ? 8 - bits % 8 : 0);
    for (qsizetype i = 0; i < bits; ++i) {
        const char c = flags.at(i);
        if (c == 'y' || c == 'Y' || c == 't' || c == 'T' || c == '1')
            contents[1 + i / 8] = char(uchar(contents[1 + i / 8]) | (0x80 >> (i % 8)));
    }
    BerNode* node = newChild(parent, tag, cls, false);
    if (!node)
        return nullptr;
    node->data = contents;
    node->count = qint32(size);
    return node;
}

BerNode* berAddOid(BerNode* parent, quint16 tag, quint8 cls, const QByteArray& dotted)
{
    if (!parent || !parent->constructed)
        return nullptr;
    // Read the arcs; reading stops at the first arc that does not begin with a digit.
    std::vector<quint64> arcs;
    qsizetype pos = 0;
    while (pos < dotted.size() && std::isdigit(uchar(dotted.at(pos)))) {
        quint64 arc = 0;
        while (pos < dotted.size() && std::isdigit(uchar(dotted.at(pos)))) {
            arc = arc * 10 + quint64(dotted.at(pos) - '0');
            // Tested after each digit, which also keeps the 64-bit sum from overflowing on a long
            // run of digits.
            if (arc > std::numeric_limits<quint32>::max())
                return nullptr;
            ++pos;
        }
        arcs.push_back(arc);
        if (int(arcs.size()) > kMaxOidSubidentifiers || pos >= dotted.size() || dotted.at(pos) != '.')
            break;
        ++pos;
    }
    if (arcs.size() < 2)
        return nullptr;
    QByteArray contents;
    // Collects 7-bit groups from the low end and appends them in reverse, with the top bit set on
    // all but the last. 840 becomes 86 48; ten groups hold any 64-bit value.
    auto put = [&contents](quint64 subid) {
        char groups[10];
        int n = 0;
        do {
            groups[n++] = char(subid & 0x7F);
            subid >>= 7;
        } while (subid);
        while (n-- > 0)
            contents.append(char(groups[n] | (n ? 0x80 : 0)));
    };
    // The first two arcs share one subidentifier, so 1.2 becomes 42.
    put(arcs[0] * 40 + arcs[1]);
    for (size_t i = 2; i < arcs.size(); ++i)
        put(arcs[i]);
    return berAddOctets(parent, tag, cls, contents);
}

// Moves the node with its whole subtree to the end of the parent's children, also when it is
// already one of them. Both must share a pool, because the pool owns the nodes and their memory.
BerNode* berAppendNode(BerNode* parent, BerNode* node)
{
    if (!parent || !parent->constructed || !node || node->pool != parent->pool)
        return nullptr;
    // A node cannot become a child of itself or of one of its descendants.
    for (const BerNode* up = parent; up; up = up->parent)
        if (up == node)
            return nullptr;
    unlink(node);
    linkLast(parent, node);
    return node;
}

// ---- encoder ----

qsizetype berComputeLengths(BerNode* node)
{
    // Must run before berWriteNode, which takes node->length as given. It stores the content
    // length but returns the full size with the header, which is what the parent adds up.
    if (!node)
        return -1;
    qsizetype content = 0;
    if (node->constructed) {
        for (BerNode* c = node->child; c; c = c->next) {
            const qsizetype size = berComputeLengths(c);
            if (size < 0)
                return -1;
            content += size;
            if (content > kMaxContentLength)
                return -1;
        }
    } else {
        content = node->count;
    }
    const qsizetype total = identifierSize(node->tag) + lengthSize(content) + content;
    if (total > kMaxContentLength)
        return -1;
    node->length = qint32(content);
    return total;
}

qsizetype berWriteNode(const BerNode* node, char* destination)
{
    // No bounds are checked, so the destination must have the room that berComputeLengths returned
    // for this node.
    char* out = writeIdentifier(node, destination);
    out = writeLength(node->length, out);
    if (node->constructed) {
        for (const BerNode* c = node->child; c; c = c->next)
            out += berWriteNode(c, out);
    } else if (node->count > 0) {
        std::memcpy(out, node->data, size_t(node->count));
        out += node->count;
    }
    return out - destination;
}

QByteArray berEncode(BerNode* root)
{
    const qsizetype size = berComputeLengths(root);
    // An empty array can only mean failure, since even an element without contents takes two
    // octets.
    if (size < 0)
        return {};
    try {
        QByteArray out(size, Qt::Uninitialized);
        berWriteNode(root, out.data());
        return out;
    } catch (const std::bad_alloc&) {
        return {};
    }
}

QByteArray berEncodeHeader(quint16 tag, quint8 cls, bool constructed, qsizetype contentLength)
{
    if (contentLength < 0 || contentLength > kMaxContentLength)
        return {};
    BerNode node;
    node.tag = tag;
    node.cls = cls & 3;
    node.constructed = constructed ? 1 : 0;
    // Four identifier octets and five length octets are the most the two writers can produce.
    char header[9];
    char* end = writeLength(contentLength, writeIdentifier(&node, header));
    return QByteArray(header, end - header);
}

// ---- decoder ----

int berDecodeTag(const char* buffer, qsizetype available, int* tag, quint8* cls, bool* constructed)
{
    *tag = -1;
    // A positive result is the number of octets read, 0 asks for more input and -1 means
    // malformed. The class and form may already be set when the tag turns out incomplete.
    if (available < 1)
        return 0;
    const uchar first = octets(buffer)[0];
    if (cls)
        *cls = first >> 6;
    if (constructed)
        *constructed = (first & 0x20) != 0;
    if ((first & 0x1F) != 0x1F) {
        *tag = first & 0x1F;
        return 1;
    }
    // High tag number: base-128 groups. Three groups hold every 16-bit number; more
    // octets than that can only be padding or a number we cannot hold.
    quint32 number = 0;
    for (qsizetype i = 1;; ++i) {
        // Running out of octets is tested before the group limit, so a tag cut short counts as
        // incomplete, not malformed.
        if (i >= available)
            return 0;
        if (i > 3)
            return -1;
        const uchar b = octets(buffer)[i];
        number = (number << 7) | (b & 0x7F);
        if (number > 0xFFFF)
            return -1;
        if (!(b & 0x80)) {
            *tag = int(number);
            return int(i + 1);
        }
    }
}

// Returns octets read, 0 for more input needed or -1 for malformed, as berDecodeTag does. The
// indefinite form returns 1 with the length left at -1, so callers must test both.
int berDecodeLength(const char* buffer, qsizetype available, qsizetype* length)
{
    *length = -1;
    if (available < 1)
        return 0;
    const uchar first = octets(buffer)[0];
    if (first < 0x80) {
        *length = first;
        return 1;
    }
    if (first == 0x80)
        return 1; // indefinite
    const int n = first & 0x7F;
    if (n > 4)
        return -1;
    if (available < 1 + n)
        return 0;
    quint64 value = 0;
    for (int i = 1; i <= n; ++i)
        value = (value << 8) | octets(buffer)[i];
    if (value > quint64(kMaxContentLength))
        return -1;
    *length = qsizetype(value);
    return 1 + n;
}

BerFrame berCheckPdu(const char* buffer, qsizetype available, qsizetype* total)
{
    qsizetype dummy = 0;
    if (!total)
        total = &dummy;
    if (!buffer || available < 0) {
        *total = -1;
        return BerFrame::Incomplete;
    }
    return checkElement(buffer, available, total, 0);
}

bool berPduLength(const char* buffer, qsizetype available, qsizetype* total)
{
    qsizetype size = -1;
    // Unlike berCheckPdu, this gives no size for an element that is still incomplete.
    const bool complete = berCheckPdu(buffer, available, &size) == BerFrame::Complete;
    if (total)
        *total = complete ? size : -1;
    return complete;
}

bool berDecodeNode(const char* buffer, qsizetype available, BerNode* anyNode, qsizetype* consumed, BerNode* parent,
                   int depth)
{
    *consumed = 0;
    // With a null parent the element fills anyNode itself; otherwise a new node is taken from its
    // pool and linked under the parent. A failure deeper down leaves the nodes read so far in the
    // tree, so the result is usable only on true.
    if (!buffer || !anyNode || !anyNode->pool || depth > kBerMaxDepth)
        return false;
    int tag = 0;
    quint8 cls = 0;
    bool constructed = false;
    const int idSize = berDecodeTag(buffer, available, &tag, &cls, &constructed);
    if (idSize <= 0)
        return false;
    qsizetype length = 0;
    const int lenSize = berDecodeLength(buffer + idSize, available - idSize, &length);
    if (lenSize <= 0)
        return false;
    const qsizetype header = idSize + lenSize;
    qsizetype total = 0;
    if (length >= 0) {
        total = header + length;
        if (total > available)
            return false; // runs past the parent or the buffer
    } else {
        if (!constructed || checkElement(buffer, available, &total, depth) != BerFrame::Complete)
            return false;
        // For 30 80 02 01 05 00 00 the header is 2 and the total 7, which leaves 3 octets of
        // content.
        length = total - header - 2; // the end-of-contents octets are no child
    }

    BerNode* node = anyNode;
    if (parent) {
        if (!parent->constructed || parent->pool != anyNode->pool)
            return false;
        node = allocNode(anyNode->pool);
        if (!node)
            return false;
        linkLast(parent, node);
    }
    node->tag = quint16(tag);
    node->cls = cls;
    node->constructed = constructed ? 1 : 0;
    node->length = qint32(length);
    if (!constructed) {
        // Points into the caller's buffer without copying.
        node->data = buffer + header;
        node->count = qint32(length);
    } else {
        const qsizetype end = header + length;
        // Each child may use only what is left of its parent, so one whose length runs past the
        // parent's end fails the whole decode.
        for (qsizetype pos = header; pos < end;) {
            qsizetype used = 0;
            if (!berDecodeNode(buffer + pos, end - pos, anyNode, &used, node, depth + 1))
                return false;
            pos += used;
        }
    }
    *consumed = total;
    return true;
}

bool berParse(const char* buffer, qsizetype size, BerNode* root)
{
    // The earlier tree is gone even if the parse then fails, and any node of the pool may be
    // passed, as the reset returns the root. Octets after the first element do not make the parse
    // fail.
    root = berResetNode(root, 0, BerUniversal);
    if (!root || !buffer || size <= 0)
        return false;
    qsizetype consumed = 0;
    return berDecodeNode(buffer, size, root, &consumed, nullptr, 0);
}

// ---- readers ----

qint32 berGetInteger(const BerNode* node)
{
    // Contents of more than four octets also give 0, so the result alone does not tell an unusable
    // node from a true zero.
    if (!node || node->constructed || node->count < 1 || node->count > 4)
        return 0;
    const uchar* p = octets(node->data);
    // Starting from all ones extends the sign of a short negative number: FF 7F gives FFFFFF7F,
    // which is -129.
    quint32 value = (p[0] & 0x80) ? 0xFFFFFFFFu : 0u;
    for (int i = 0; i < node->count; ++i)
        value = (value << 8) | p[i];
    return qint32(value);
}

qint64 berGetInteger64(const BerNode* node)
{
    if (!node || node->constructed || node->count < 1)
        return 0;
    const uchar* p = octets(node->data);
    const bool negative = p[0] & 0x80;
    // Octets that only repeat the sign carry no value.
    qsizetype first = 0;
    while (node->count - first > 8 && p[first] == (negative ? 0xFF : 0x00))
        ++first;
    // What is left must fit 64 bits with the sign where it was.
    const bool fits = node->count - first < 8 || (node->count - first == 8 && bool(p[first] & 0x80) == negative);
    // Out of range values stop at the nearest limit. 00 followed by eight FF octets loses its
    // zero, then the top bit contradicts the positive sign, and the maximum is returned.
    if (!fits)
        return negative ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
    quint64 value = negative ? ~quint64(0) : 0u;
    for (qsizetype i = first; i < node->count; ++i)
        value = (value << 8) | p[i];
    return qint64(value);
}

QByteArray berGetString(const BerNode* node)
{
    if (!node || node->constructed)
        return {};
    // Empty contents give an empty but non-null array, which sets them apart from the null array
    // for a missing or constructed node.
    if (node->count <= 0 || !node->data)
        return QByteArray("");
    return QByteArray(node->data, node->count);
}

int berCopyString(const BerNode* node, char* destination, int capacity)
{
    if (!node)
        return 0;
    const int length = node->constructed ? 0 : node->count;
    if (destination && capacity > 0) {
        // Copies what fits and ends with a zero, yet returns the full size needed: ten octets with
        // a capacity of 4 copy three and return 11. A null node returns 0 and leaves the
        // destination untouched.
        const int n = qMin(length, capacity - 1);
        if (n > 0)
            std::memcpy(destination, node->data, size_t(n));
        destination[n] = '\0';
    }
    return length + 1;
}

QByteArray berGetBitString(const BerNode* node)
{
    if (!node || node->constructed || node->count < 1)
        return QByteArray("");
    const uchar* p = octets(node->data);
    // The inverse of berAddBitString: 03 B0 has 8 - 3 = 5 bits and reads "ynyyn". The cap at 7
    // keeps a bad first octet from removing more than one octet's bits.
    const int unused = qMin<int>(p[0], 7);
    const qsizetype bits = qMax<qsizetype>(0, qsizetype(node->count - 1) * 8 - unused);
    QByteArray text(bits, 'n');
    for (qsizetype i = 0; i < bits; ++i)
        if (p[1 + i / 8] & (0x80 >> (i % 8)))
            text[i] = 'y';
    return text;
}

QByteArray berGetOid(const BerNode* node)
{
    if (!node || node->constructed)
        return {};
    const uchar* p = octets(node->data);
    QByteArray text("");
    quint64 value = 0;
    int groups = 0;
    int subids = 0;
    for (int i = 0; i < node->count && subids < kMaxOidSubidentifiers; ++i) {
        value = (value << 7) | (p[i] & 0x7F);
        // Five groups of 7 bits are enough for 32 bits, so a sixth is refused even if it is only
        // padding.
        if (++groups > 5 || value > std::numeric_limits<quint32>::max())
            return QByteArray(""); // a subidentifier beyond 32 bits
        if (p[i] & 0x80)
            continue;
        if (subids == 0) {
            // Undoes the joining of the first two arcs: 42 gives 1.2. From 80 up the first arc is
            // 2 and the rest belongs to the second, so 120 gives 2.40.
            const quint64 first = value < 80 ? value / 40 : 2;
            text += QByteArray::number(first) + '.' + QByteArray::number(value - first * 40);
        } else {
            text += '.' + QByteArray::number(value);
        }
        ++subids;
        value = 0;
        groups = 0;
    }
    if (groups != 0)
        return QByteArray(""); // the last subidentifier is cut off
    return text;
}
