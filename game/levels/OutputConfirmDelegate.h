#pragma once
// What the level-number pop-up of the check-file export tells its owner.

namespace game {

/// Implemented by the play scene; never owned by the pop-up.
class OutputConfirmDelegate {
public:
    virtual ~OutputConfirmDelegate() = default;
    /// The author confirmed level index `level` (0 to 17): export the current look as that
    /// level's check file. True only when every file of the export was written, so that the
    /// pop-up reports success only for a real one.
    virtual bool outputConfirmOK(int level) = 0;
};

} // namespace game
