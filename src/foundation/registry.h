#pragma once
// The registry as the program uses it: values named by "Key\Sub\ValueName" paths below a
// root, kept in "registry.ini" in the data folder. Key and value names compare without
// regard to letter case, as the Windows registry does; the file keeps their spelling.

#include <QString>
#include <QStringList>

namespace vs {

enum class RegistryRoot : unsigned { CurrentUser = 0x80000001u, LocalMachine = 0x80000002u };
constexpr RegistryRoot HKEY_CURRENT_USER = RegistryRoot::CurrentUser;
constexpr RegistryRoot HKEY_LOCAL_MACHINE = RegistryRoot::LocalMachine;

// "NIL" when a key of the path does not exist; empty when the value does not.
QString getRegistryString(RegistryRoot root, const QString& path);
QString getRegistryValue(RegistryRoot root, const QString& path);
bool setRegistryString(RegistryRoot root, const QString& path, const QString& value, bool force);
bool setRegistryDword(RegistryRoot root, const QString& path, quint32 value, bool force);

// Value names directly below a key (empty when the key does not exist).
QStringList registryValueNames(RegistryRoot root, const QString& keyPath);
// Deletes one value; TRUE when it existed.
bool deleteRegistryValue(RegistryRoot root, const QString& keyPath, const QString& valueName);

// The file behind the store (data folder + "registry.ini"); tests point it elsewhere.
QString registryFile();
void setRegistryFile(const QString& path);  // empty restores the default
// Forgets the in-memory copy, so the next access reads the file again.
void reloadRegistry();

}  // namespace vs
