#include "editing/ChangeNotice.h"

#include <algorithm>
#include <vector>

namespace editing {

namespace {

struct ItemLook
{
    QString print;     // the item's own values
    ItemId parent = 0; // a subfield's field; 0 for a field
};

// Each item of state with its values and parent, and the order of the
// fields and of each field's subfields.
struct StateLook
{
    QHash<ItemId, ItemLook> items;
    QHash<ItemId, QList<ItemId>> order; // key 0: the fields
};

StateLook lookat(const DocumentState& state)
{
    StateLook look;
    const QChar gap(0x1E);
    for (const FieldPtr& f : state.record().fields()) {
        const ItemId id = state.idOf(*f);
        const bool data = f->hasSubfieldCollection();
        look.items.insert(id, {f->id() + gap + f->indicator() + gap + (data ? QString() : f->content()), 0});
        look.order[0].append(id);
        if (!data)
            continue;
        for (const SubfieldPtr& s : f->subfields()->items()) {
            const ItemId sid = state.idOf(*s);
            look.items.insert(sid, {s->subid + gap + s->subcontent, id});
            look.order[id].append(sid);
        }
    }
    return look;
}

// The positions of keys not in a longest increasing run of keys: the fewest
// items whose moving explains the new order.
QList<int> outofrun(const QList<int>& keys)
{
    QList<int> tails; // index in keys of the smallest tail of each length
    std::vector<int> previous(size_t(keys.size()), -1);
    for (int i = 0; i < keys.size(); ++i) {
        const auto at = std::lower_bound(tails.begin(), tails.end(), keys.at(i),
                                         [&](int index, int key) { return keys.at(index) < key; });
        const int length = int(at - tails.begin());
        previous[size_t(i)] = length > 0 ? tails.at(length - 1) : -1;
        if (at == tails.end())
            tails.append(i);
        else
            *at = i;
    }
    std::vector<char> inrun(size_t(keys.size()), 0);
    for (int i = tails.isEmpty() ? -1 : tails.last(); i >= 0; i = previous[size_t(i)])
        inrun[size_t(i)] = 1;
    QList<int> out;
    for (int i = 0; i < keys.size(); ++i) {
        if (!inrun[size_t(i)])
            out.append(i);
    }
    return out;
}

// The items of one parent, in their new order, that changed place among
// those the parent held before too.
void addmoved(const StateLook& before, const QList<ItemId>& now, ItemId parent, QList<ItemId>& moved)
{
    const QList<ItemId> was = before.order.value(parent);
    QList<ItemId> kept;
    QList<int> keys;
    for (ItemId id : now) {
        const qsizetype at = was.indexOf(id);
        if (at < 0)
            continue;
        kept.append(id);
        keys.append(int(at));
    }
    for (int i : outofrun(keys))
        moved.append(kept.at(i));
}

} // namespace

ChangeNotice changesbetween(const DocumentState& before, const DocumentState& after)
{
    const StateLook was = lookat(before);
    const StateLook now = lookat(after);
    ChangeNotice notice;
    // A subfield's field of before lost it, when that field is still there.
    const auto left = [&](ItemId parent) {
        if (parent != 0 && now.items.contains(parent))
            notice.removedfrom.append(parent);
    };
    for (auto it = now.order.cbegin(); it != now.order.cend(); ++it) {
        for (ItemId id : it.value()) {
            const auto old = was.items.constFind(id);
            if (old == was.items.cend()) {
                notice.inserted.append(id);
                continue;
            }
            if (old->parent != it.key())
                left(old->parent);
            if (old->print != now.items.value(id).print)
                notice.changed.append(id);
            else if (old->parent != it.key())
                notice.moved.append(id);
        }
        addmoved(was, it.value(), it.key(), notice.moved);
    }
    for (auto it = was.items.cbegin(); it != was.items.cend(); ++it) {
        if (now.items.contains(it.key()))
            continue;
        notice.removed.append(it.key());
        left(it->parent);
    }
    for (QList<ItemId>* list :
         {&notice.inserted, &notice.removed, &notice.changed, &notice.moved, &notice.removedfrom}) {
        std::sort(list->begin(), list->end());
        list->erase(std::unique(list->begin(), list->end()), list->end());
    }
    return notice;
}

} // namespace editing
