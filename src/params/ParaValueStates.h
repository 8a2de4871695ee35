#pragma once
// What the parameter editor knows of each shown value, by parameter number. The grids paint a value cell from
// it, and Write, Save and the pop-ups decide by it, never by a cell's colour, so no repaint can change what is
// written.

#include <map>
#include <string>

enum class ValueState {
    Held,       // what the drive (or, offline, the definitions or a file) holds, as shown
    NotRead,    // a read that ended before it: no value of the drive, nothing to edit, write or save
    OutOfRange, // held outside its range: shown and named, never written
    Edited,     // chosen by the engineer (a pop-up or a loaded file) and not yet sent
};

class ParaValueStates {
public:
    ValueState of(const std::string& id) const {
        const auto it = m_states.find(id);
        return it == m_states.end() ? ValueState::Held : it->second;
    }
    // A new state forgets the read the value was composed over, and that a file gave it.
    void set(const std::string& id, ValueState state) {
        m_states[id] = state;
        m_readBases.erase(id);
        m_loaded.erase(id);
    }
    // A value outside its range that a file gave, not the drive: the engineer's like an edit, so a read made
    // later keeps it (marked, never written) rather than putting the drive's in its place.
    void setLoaded(const std::string& id) { m_loaded[id] = true; }
    bool loaded(const std::string& id) const { return m_loaded.count(id) != 0; }

    // Digits chosen in the digit pop-up over a value read from the drive: the others are that read's, so the
    // edit keeps the read it was composed over, and a later read takes its place for the digits not chosen.
    // Empty for every other value (a whole value the engineer typed or loaded from a file has no read in it).
    std::string readBase(const std::string& id) const {
        const auto it = m_readBases.find(id);
        return it == m_readBases.end() ? std::string() : it->second;
    }
    void setReadBase(const std::string& id, const std::string& base) { m_readBases[id] = base; }

private:
    std::map<std::string, ValueState> m_states;
    std::map<std::string, std::string> m_readBases;
    std::map<std::string, bool> m_loaded;
};
