#include "platform/store/Prefs.h"

#include <stdexcept>

#include "platform/store/DataDir.h"
#include "platform/store/PrefsStore.h"

PrefsService::PrefsService(std::filesystem::path dataDir) : m_dataDir(std::move(dataDir)) {}
PrefsService::~PrefsService() = default;

PrefsStore& PrefsService::store() {
    if (!m_store) m_store = PrefsStore::Open(PrefsFile(m_dataDir));
    return *m_store;
}

void PrefsService::UseDataDir(std::filesystem::path dataDir) {
    m_store.reset();
    m_done.clear();
    m_dataDir = std::move(dataDir);
}

bool PrefsService::FirstTimeThisSession(std::string_view what) {
    // The names live in memory with the service and are not written to the store, so a new service
    // starts over.
    if (m_done.find(what) != m_done.end()) return false;
    m_done.emplace(what);
    return true;
}

namespace Prefs {
namespace {
PrefsStore& S() {
    auto* m = Engine::Current().Service<PrefsService>();
    if (!m) throw std::logic_error("this engine has no preferences store");
    return m->store();
}
}  // namespace

int GetInt(std::string_view key) {
    return S().GetInt(key);
}
bool HasKey(std::string_view key) {
    return S().HasKey(key);
}
void SetInt(std::string_view key, int value) {
    S().SetInt(key, value);
}
void DeleteKey(std::string_view key) {
    S().DeleteKey(key);
}
bool Save() {
    return S().Save();
}
bool FirstTimeThisSession(std::string_view what) {
    // Goes to the service directly instead of through S(), so this question does not open the
    // preferences file.
    auto* m = Engine::Current().Service<PrefsService>();
    if (!m) throw std::logic_error("this engine has no preferences store");
    return m->FirstTimeThisSession(what);
}

}  // namespace Prefs
