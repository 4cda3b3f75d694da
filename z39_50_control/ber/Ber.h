#pragma once
// The control's own codec for the Basic Encoding Rules (X.690), just what Z39.50 needs.
//
// A PDU is a tree of BerNode kept in a BerPool. Nodes come from blocks of the pool and are
// never freed one by one: berResetNode drops a whole tree at once, berFreePool the pool.
// Every operation takes a node of the pool (normally the root) and reaches the pool from it.
//
// Ownership and lifetime (read this before keeping a pointer):
// - Nodes, and the contents of primitive nodes made by the builders, belong to the pool and
//   stay valid until the pool is reset or freed. The builders COPY the contents they are
//   given (berAddOctets too), so callers may pass temporaries.
// - A decoded primitive node's contents point into the decoded buffer (no copy): they are
//   valid while that buffer is alive and unchanged, and until the next reset of the pool.
// - Every reader returns values the caller owns (QByteArray, implicitly shared), so what a
//   response reader keeps survives a later reset of the pool.
//
// The decoder checks every tag and length against the octets it was given: an element
// whose length runs past its parent or past the buffer is a decode failure, never a read
// beyond the end. Nesting depth and the number of nodes of a tree are bounded, so hostile
// input can exhaust neither the stack nor memory. Indefinite lengths decode; the encoder
// writes definite lengths only.

#include "z39_50_control/TarnicGlobal.h"

#include <QByteArray>
#include <QtGlobal>

#include <deque>
#include <initializer_list>
#include <memory>
#include <vector>

enum BerClass : quint8 {
    BerUniversal = 0,
    BerApplication = 1,
    BerContext = 2,
    BerPrivate = 3,
};

// Universal tag numbers the control uses.
enum BerUniversalTag : quint16 {
    BerTagEndOfContents = 0,
    BerTagBoolean = 1,
    BerTagInteger = 2,
    BerTagBitString = 3,
    BerTagOctetString = 4,
    BerTagNull = 5,
    BerTagOid = 6,
    BerTagExternal = 8,
    BerTagEnumerated = 10,
    BerTagSequence = 16,
    BerTagSet = 17,
    BerTagVisibleString = 26,
    BerTagGeneralString = 27,
};

// Bounds that keep a decode of hostile input cheap.
inline constexpr int kBerMaxDepth = 64;            // nesting levels of one tree
inline constexpr int kBerDefaultMaxNodes = 262144; // nodes of one tree (about 19 MB)
inline constexpr int kBerDefaultNodesPerBlock = 20;

struct BerPool;

struct BerNode
{
    BerPool* pool = nullptr;
    BerNode* parent = nullptr;
    BerNode* previous = nullptr;  // previous sibling
    BerNode* next = nullptr;      // next sibling
    BerNode* child = nullptr;     // constructed: first child
    BerNode* lastChild = nullptr; // constructed: last child (appending is O(1))
    const char* data = nullptr;   // primitive: the contents octets
    qint32 length = 0;            // content length, set by berComputeLengths / the decoder
    qint32 count = 0;             // constructed: children; primitive: contents octets
    quint8 integer[4] = {};       // contents of an INTEGER made by berAddInteger
    quint16 tag = 0;
    quint8 cls = BerUniversal; // a BerClass
    quint8 constructed = 0;    // 1 constructed, 0 primitive
};

struct BerPool
{
    int nodesPerBlock = kBerDefaultNodesPerBlock;
    int maxNodes = kBerDefaultMaxNodes; // berGrowPool refuses beyond this many nodes
    int nodesInUse = 0;
    std::vector<std::unique_ptr<BerNode[]>> blocks; // blocks[0][0] is the root
    int nextFree = 0;                               // index into blocks.back()
    std::deque<QByteArray> buffers;                 // what berAlloc handed out
};

// ---- pool ----
// A new pool with one block; result: its root node (constructed, universal tag 0), or
// nullptr when memory runs out.
TARNIC_EXPORT BerNode* berNewPool(int nodesPerBlock = kBerDefaultNodesPerBlock);
// A new pool whose root is a constructed node of that tag and class.
TARNIC_EXPORT BerNode* berNewTree(quint16 tag, quint8 cls, int nodesPerBlock = kBerDefaultNodesPerBlock);
// Drops every node and buffer but the first block and makes the root a childless
// constructed node of the given tag and class; result: the root (nullptr for no node).
TARNIC_EXPORT BerNode* berResetNode(BerNode* anyNode, quint16 tag, quint8 cls);
// Frees the pool of the node (any node of it); nullptr is allowed.
TARNIC_EXPORT void berFreePool(BerNode* anyNode);
// Adds one block; false when memory runs out or the pool is at its node limit.
TARNIC_EXPORT bool berGrowPool(BerNode* anyNode);
// A zero-filled buffer owned by the pool, or nullptr.
TARNIC_EXPORT char* berAlloc(BerNode* anyNode, qsizetype size);

// Deleter so that a pool can be held in a std::unique_ptr (BerTree).
struct BerPoolDeleter
{
    void operator()(BerNode* root) const { berFreePool(root); }
};
using BerTree = std::unique_ptr<BerNode, BerPoolDeleter>;

// ---- builders: each appends a child as the last one of parent; result: the child, or
// nullptr (nothing added) when parent is missing or primitive or memory runs out ----
TARNIC_EXPORT BerNode* berAddConstructed(BerNode* parent, quint16 tag, quint8 cls);
// The contents are copied into the pool.
TARNIC_EXPORT BerNode* berAddOctets(BerNode* parent, quint16 tag, quint8 cls, const char* contents,
                                    qsizetype length);
inline BerNode* berAddOctets(BerNode* parent, quint16 tag, quint8 cls, const QByteArray& bytes)
{
    return berAddOctets(parent, tag, cls, bytes.constData(), bytes.size());
}
// INTEGER in its minimal two's-complement form (0 -> 00, 128 -> 00 80, -129 -> FF 7F).
TARNIC_EXPORT BerNode* berAddInteger(BerNode* parent, quint16 tag, quint8 cls, qint32 value);
// BIT STRING from flag characters: 'y', 'Y', 't', 'T' and '1' set a bit ("yyy" -> 05 E0).
TARNIC_EXPORT BerNode* berAddBitString(BerNode* parent, quint16 tag, quint8 cls, const QByteArray& flags);
// OBJECT IDENTIFIER from dotted text ("1.2.840.10003.5.10" -> 2A 86 48 CE 13 05 0A).
// Nothing is added for a text without a second arc or with an arc beyond 32 bits.
TARNIC_EXPORT BerNode* berAddOid(BerNode* parent, quint16 tag, quint8 cls, const QByteArray& dotted);
// Appends an existing node of the same pool (and its subtree) as parent's last child.
// nullptr when parent is missing or primitive, or node belongs to another pool.
TARNIC_EXPORT BerNode* berAppendNode(BerNode* parent, BerNode* node);

// ---- encoder (definite lengths only) ----
// Sets the length of the node and every descendant; result: the node's encoded size in
// octets, or -1 when it would exceed 2^31 - 1.
TARNIC_EXPORT qsizetype berComputeLengths(BerNode* node);
// The whole encoding of the tree; an empty array when it cannot be built.
TARNIC_EXPORT QByteArray berEncode(BerNode* root);
// Writes the encoding of a node whose lengths are computed; result: octets written. The
// destination must hold berComputeLengths(node) octets.
TARNIC_EXPORT qsizetype berWriteNode(const BerNode* node, char* destination);

// Identifier and length octets of an element with that content length, for callers that
// put already encoded elements together.
TARNIC_EXPORT QByteArray berEncodeHeader(quint16 tag, quint8 cls, bool constructed, qsizetype contentLength);

// ---- decoder ----
// Decodes the element at the start of the buffer into the pool of root (reset first);
// the outermost element becomes the root itself. Octets after that element are ignored.
// false: the octets are not one well-formed element; the tree must not be used then.
TARNIC_EXPORT bool berParse(const char* buffer, qsizetype size, BerNode* root);
inline bool berParse(const QByteArray& buffer, BerNode* root)
{
    return berParse(buffer.constData(), buffer.size(), root);
}
// Decodes one element, and recursively its children, from buffer[0, available) into a new
// node of the pool of anyNode, linked as the last child of parent (parent nullptr: into
// anyNode itself, which must be childless; berParse passes the freshly reset root).
// consumed: octets of the whole element. depth: nesting level of the new node.
TARNIC_EXPORT bool berDecodeNode(const char* buffer, qsizetype available, BerNode* anyNode, qsizetype* consumed,
                                 BerNode* parent, int depth = 0);
// Identifier octets: result > 0 their number (tag, cls and constructed set), 0 when they
// are not all there yet, -1 when malformed (a tag number beyond 16 bits).
TARNIC_EXPORT int berDecodeTag(const char* buffer, qsizetype available, int* tag, quint8* cls = nullptr,
                               bool* constructed = nullptr);
// Length octets: result > 0 their number; length -1 for the indefinite form (result 1).
// 0 when not all there yet; -1 when malformed (more than four long-form octets, the
// reserved octet FF, or a length beyond 2^31 - 1).
TARNIC_EXPORT int berDecodeLength(const char* buffer, qsizetype available, qsizetype* length);

// Framing test of the octets received so far.
enum class BerFrame {
    Complete,   // the buffer begins with a whole element; total is its size
    Incomplete, // more octets may complete it; total is its size when the header already
                // announces it (definite length), else -1
    Malformed,  // it can never become a well-formed element
};
TARNIC_EXPORT BerFrame berCheckPdu(const char* buffer, qsizetype available, qsizetype* total);
// true when the buffer begins with one complete element, whose size is then in total.
TARNIC_EXPORT bool berPduLength(const char* buffer, qsizetype available, qsizetype* total);

// ---- readers; a missing node reads as 0, null or empty ----
// Signed, big-endian; contents longer than four octets or empty read as 0.
TARNIC_EXPORT qint32 berGetInteger(const BerNode* node);
// The same for counts that may not fit 32 bits; contents beyond 64 bits give the
// largest (or smallest) value instead of a wrong one.
TARNIC_EXPORT qint64 berGetInteger64(const BerNode* node);
// A copy of a primitive node's contents (null for a missing or constructed node).
TARNIC_EXPORT QByteArray berGetString(const BerNode* node);
// Copies at most capacity - 1 contents octets and a zero octet; result: contents length + 1
// (0 for a missing node).
TARNIC_EXPORT int berCopyString(const BerNode* node, char* destination, int capacity);
// One 'y' or 'n' per bit, the unused bits of the last octet left out.
TARNIC_EXPORT QByteArray berGetBitString(const BerNode* node);
// Dotted text; null for a missing or constructed node, empty for malformed contents.
// Reads at most 128 subidentifiers.
TARNIC_EXPORT QByteArray berGetOid(const BerNode* node);

// ---- walking a tree ----
inline const BerNode* berFirstChild(const BerNode* node)
{
    return node && node->constructed ? node->child : nullptr;
}
inline const BerNode* berNextSibling(const BerNode* node)
{
    return node ? node->next : nullptr;
}
// The first child with that tag number, of any class (Z39.50 tags are unique per level).
inline const BerNode* berFindChild(const BerNode* parent, int tag)
{
    for (const BerNode* c = berFirstChild(parent); c; c = c->next)
        if (c->tag == tag)
            return c;
    return nullptr;
}
// The first child with that tag number and class.
inline const BerNode* berFindChild(const BerNode* parent, int tag, quint8 cls)
{
    for (const BerNode* c = berFirstChild(parent); c; c = c->next)
        if (c->tag == tag && c->cls == cls)
            return c;
    return nullptr;
}
// Follows a path of tag numbers downwards: berFindPath(pdu, {201, 16, 4}).
inline const BerNode* berFindPath(const BerNode* node, std::initializer_list<int> tags)
{
    for (int tag : tags)
        node = berFindChild(node, tag);
    return node;
}

// Range over the children: for (const BerNode* c : berChildren(node)) ...
class BerChildren
{
public:
    class iterator
    {
    public:
        explicit iterator(const BerNode* n) : m_node(n) {}
        const BerNode* operator*() const { return m_node; }
        iterator& operator++()
        {
            m_node = m_node->next;
            return *this;
        }
        bool operator!=(const iterator& other) const { return m_node != other.m_node; }
    private:
        const BerNode* m_node;
    };
    explicit BerChildren(const BerNode* parent) : m_first(berFirstChild(parent)) {}
    iterator begin() const { return iterator(m_first); }
    iterator end() const { return iterator(nullptr); }
private:
    const BerNode* m_first;
};
inline BerChildren berChildren(const BerNode* parent)
{
    return BerChildren(parent);
}
