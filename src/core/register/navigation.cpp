#include "core/register/navigation.h"

bool NavigationUsesPosition(TNavDirection direction)
{
    return direction == TNavDirection::Previous || direction == TNavDirection::Next;
}

TNavTarget NavigationTarget(TNavDirection direction, int count, int position)
{
    switch (direction) {
    case TNavDirection::First:
        return count == 0 ? TNavTarget{TNavTarget::EmptyArchive} : TNavTarget{TNavTarget::Show, 0};
    case TNavDirection::Last:
        return count == 0 ? TNavTarget{TNavTarget::EmptyArchive} : TNavTarget{TNavTarget::Show, count - 1};
    case TNavDirection::Next:
        if (count == 0)
            return {TNavTarget::EmptyArchive, -1, true};
        // On the last record (or beyond it) Next stays put and says nothing.
        return position < count ? TNavTarget{TNavTarget::Show, position} : TNavTarget{TNavTarget::Stay};
    case TNavDirection::Previous:
        // On the first record Previous stays put and says nothing, even before the count is looked at.
        if (position == 1)
            return {TNavTarget::Stay};
        if (count == 0)
            return {TNavTarget::EmptyArchive};
        // From a new card Previous starts at the first record, not the last.
        return {TNavTarget::Show, position == 0 ? 0 : position - 2};
    }
    return {TNavTarget::Stay};
}
