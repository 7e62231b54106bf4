/*
 * Holds the whole key tree in one flat map from folded path to key, so a lookup is a single find
 * and the tree's shape exists only in each key's Parent string. Reads and deletions look a key up
 * without creating it, while writes go through ensureKey, which adds whatever part of the path is
 * missing. The map sorts by folded path, so creation order has to come from elsewhere: Order for
 * subkeys, the position in Values for values.
 */
#include "LxMemoryRegistry.h"

#include <algorithm>

TLxMemoryRegistry::TKey *TLxMemoryRegistry::findKey(const QString &key)
{
    const auto it = fKeys.find(LxFoldName(LxNormalizeKeyPath(key)));
    return it == fKeys.end() ? nullptr : &it->second;
}

// Walks the path from the top down and adds each missing key, so a stored key has its ancestors
// stored too. The reference stays good while other keys are added, as a std::map does not move its
// elements, but ends with the key's deletion.
TLxMemoryRegistry::TKey &TLxMemoryRegistry::ensureKey(const QString &key)
{
    const QStringList parts = LxNormalizeKeyPath(key).split(u'\\', Qt::SkipEmptyParts);
    QString path;
    QString parentFold;
    TKey *last = nullptr;
    for (const QString &part : parts) {
        path = path.isEmpty() ? part : path + u'\\' + part;
        const QString fold = LxFoldName(path);
        auto it = fKeys.find(fold);
        if (it == fKeys.end()) {
            TKey k;
            k.Path = path;
            k.Parent = parentFold;
            k.Order = fNextOrder++;
            it = fKeys.emplace(fold, std::move(k)).first;
        } else {
            // Takes over the stored spelling: with "Soft" present, "SOFT\New" is stored as
            // "Soft\New", under "soft\new".
            path = it->second.Path;
        }
        last = &it->second;
        parentFold = fold;
    }
    if (!last) {
        // The root itself ("" path) is a key too.
        auto it = fKeys.find(QString());
        if (it == fKeys.end())
            it = fKeys.emplace(QString(), TKey{}).first;
        last = &it->second;
    }
    return *last;
}

bool TLxMemoryRegistry::keyExists(const QString &key)
{
    // The root counts as existing even before ensureKey has made an entry for it.
    return LxNormalizeKeyPath(key).isEmpty() || findKey(key) != nullptr;
}

void TLxMemoryRegistry::createKey(const QString &key)
{
    ensureKey(key);
}

bool TLxMemoryRegistry::deleteKey(const QString &key)
{
    const QString fold = LxFoldName(LxNormalizeKeyPath(key));
    if (fold.isEmpty() || !fKeys.count(fold))
        return false;
    // The closing backslash keeps siblings apart: deleting "a\b" takes "a\b\c" but leaves "a\bc".
    const QString prefix = fold + u'\\';
    for (auto it = fKeys.begin(); it != fKeys.end();) {
        if (it->first == fold || it->first.startsWith(prefix))
            it = fKeys.erase(it);
        else
            ++it;
    }
    return true;
}

QStringList TLxMemoryRegistry::subKeyNames(const QString &key)
{
    const QString fold = LxFoldName(LxNormalizeKeyPath(key));
    std::vector<const TKey *> children;
    // The root's own Parent is empty as well, so without the isEmpty test it would be listed as
    // its own child.
    for (const auto &[k, v] : fKeys)
        if (!k.isEmpty() && v.Parent == fold)
            children.push_back(&v);
    std::sort(children.begin(), children.end(),
              [](const TKey *a, const TKey *b) { return a->Order < b->Order; });
    QStringList names;
    // A top-level key has no backslash: lastIndexOf gives -1, and mid(0) keeps the whole name.
    for (const TKey *k : children)
        names.append(k->Path.mid(k->Path.lastIndexOf(u'\\') + 1));
    return names;
}

QStringList TLxMemoryRegistry::valueNames(const QString &key)
{
    QStringList names;
    if (const TKey *k = findKey(key))
        for (const TNamedValue &v : k->Values)
            names.append(v.Name);
    return names;
}

std::optional<TLxRegValue> TLxMemoryRegistry::readValue(const QString &key, const QString &name)
{
    const TKey *k = findKey(key);
    if (!k)
        return std::nullopt;
    const QString fold = LxFoldName(name);
    for (const TNamedValue &v : k->Values)
        if (LxFoldName(v.Name) == fold)
            return v.Value;
    return std::nullopt;
}

void TLxMemoryRegistry::writeValue(const QString &key, const QString &name,
                                   const TLxRegValue &value)
{
    TKey &k = ensureKey(key);
    const QString fold = LxFoldName(name);
    for (TNamedValue &v : k.Values) {
        if (LxFoldName(v.Name) == fold) {
            // Only the value and its type change; the name keeps its first spelling and its place
            // in the order.
            v.Value = value;
            return;
        }
    }
    k.Values.push_back({name, value});
}

void TLxMemoryRegistry::writeString(const QString &key, const QString &name, const QString &value)
{
    TLxRegValue v;
    v.Type = TLxRegType::String;
    v.Str = value;
    writeValue(key, name, v);
}

void TLxMemoryRegistry::writeDWord(const QString &key, const QString &name, uint32_t value)
{
    TLxRegValue v;
    v.Type = TLxRegType::DWord;
    v.DWord = value;
    writeValue(key, name, v);
}

bool TLxMemoryRegistry::deleteValue(const QString &key, const QString &name)
{
    TKey *k = findKey(key);
    if (!k)
        return false;
    const QString fold = LxFoldName(name);
    const auto it = std::find_if(k->Values.begin(), k->Values.end(), [&](const TNamedValue &v) {
        return LxFoldName(v.Name) == fold;
    });
    if (it == k->Values.end())
        return false;
    k->Values.erase(it);
    return true;
}

int TLxMemoryRegistry::valueCount() const
{
    int n = 0;
    for (const auto &[k, v] : fKeys)
        n += static_cast<int>(v.Values.size());
    return n;
}
