#pragma once

#include "shell/core/ClassStore.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace zuvo::test {

// An in-memory class store: key names compare regardless of letter case,
// as registry keys do. Records each write and can be told to refuse writes
// to chosen keys.
class FakeClassStore : public ClassStore {
public:
    std::optional<std::string> readDefault(const std::string& key) override {
        auto it = m_values.find(fold(key));
        if (it == m_values.end())
            return std::nullopt;
        return it->second;
    }

    bool writeDefault(const std::string& key, const std::string& data) override {
        writes.push_back({key, data});
        if (m_refused.count(fold(key)))
            return false;
        m_values[fold(key)] = data;
        return true;
    }

    void put(const std::string& key, const std::string& data) { m_values[fold(key)] = data; }
    void refuse(const std::string& key) { m_refused.insert(fold(key)); }
    void allow(const std::string& key) { m_refused.erase(fold(key)); }

    struct Write {
        std::string key, data;
        bool operator==(const Write&) const = default;
    };
    std::vector<Write> writes;

private:
    static std::string fold(std::string s) {
        std::transform(s.begin(), s.end(), s.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return s;
    }
    std::map<std::string, std::string> m_values;
    std::set<std::string> m_refused;
};

} // namespace zuvo::test
