/*
 * Turns a host's compact sort text into key values, and those into the BER body of a Z39.50 sort
 * request. parse splits the text into SortKey values; buildRequest writes the set names and hands
 * the keys to appendSortSequence, which leaves the attribute list of a key to appendSortKey. The
 * final steps are joined by short-circuit tests, so the first one that fails ends the build with
 * false and leaves a partly filled tree.
 */
#include "z39_50_control/SortKeys.h"

#include "z39_50_control/LeadingInteger.h"
#include "z39_50_control/TarnicOids.h"
#include "z39_50_control/ber/Ber.h"

namespace {

bool appendSortKey(BerNode* parent, int use)
{
    BerNode* attributes = berAddConstructed(parent, 2, BerContext); // sortAttributes
    BerNode* list = berAddOid(attributes, BerTagOid, BerUniversal, TarnicOids::kBib1)
                        ? berAddConstructed(attributes, 44, BerContext)
                        : nullptr;
    BerNode* element = berAddConstructed(list, BerTagSequence, BerUniversal);
    return berAddInteger(element, 120, BerContext, 1) // attributeType: use
           && berAddInteger(element, 121, BerContext, use);
}

} // namespace

namespace SortKeys {

bool parse(const QString& text, QList<SortKey>* keys, QString* error)
{
    keys->clear();
    qsizetype slash = text.indexOf(u'/');
    if (slash < 0) {
        *error = QStringLiteral("No value found");
        return false;
    }
    qsizetype keyStart = 0;
    while (slash >= 0) {
        // Both digits must follow the slash: "4/0" has size 3 and its slash at 1, so 1 + 2 reaches
        // the size and the text is refused. Keys read before the cut-off one stay in the list.
        if (slash + 2 >= text.size()) {
            *error = QStringLiteral("Value not found after /");
            return false;
        }
        SortKey key;
        key.use = leadingInteger(text, keyStart);
        key.relation = text[slash + 1].unicode() - u'0';
        key.caseSensitivity = text[slash + 2].unicode() - u'0';
        keys->append(key);
        // Keys need no separator: in "4/0121/10" the first slash is at 1, so the next key starts
        // at 4, its slash is found at 6 and its use reads as 21.
        keyStart = slash + 3;
        slash = text.indexOf(u'/', keyStart);
    }
    return true;
}

bool appendSortSequence(BerNode* sortSequence, const QList<SortKey>& keys, const QByteArray& databaseName)
{
    for (const SortKey& key : keys) {
        BerNode* keySpec = berAddConstructed(sortSequence, BerTagSequence, BerUniversal);
        BerNode* keyParent = nullptr;
        if (databaseName.isEmpty()) {
            keyParent = berAddConstructed(keySpec, 1, BerContext); // generic
        } else {
            BerNode* specific = berAddConstructed(keySpec, 2, BerContext); // databaseSpecific
            keyParent = berAddConstructed(specific, BerTagSequence, BerUniversal);
            if (!berAddOctets(keyParent, 105, BerContext, databaseName))
                return false;
        }
        // Relation and case sensitivity are children of the key spec, beside the element and not
        // inside it.
        if (!appendSortKey(keyParent, key.use) || !berAddInteger(keySpec, 1, BerContext, key.relation)
            || !berAddInteger(keySpec, 2, BerContext, key.caseSensitivity))
            return false;
    }
    return true;
}

bool buildRequest(BerNode* root, const QByteArray& inputName, const QByteArray& sortedName,
                  const QByteArray& databaseName, const QList<SortKey>& keys)
{
    BerNode* inputs = berAddConstructed(root, 3, BerContext);
    return berAddOctets(inputs, BerTagGeneralString, BerUniversal, inputName)
           && berAddOctets(root, 4, BerContext, sortedName)
           && appendSortSequence(berAddConstructed(root, 5, BerContext), keys, databaseName);
}

} // namespace SortKeys
