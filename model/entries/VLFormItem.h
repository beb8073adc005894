// The settings editor's item vocabulary: the keys of a form-item description dictionary and
// the item types it knows. Entries describe their keys with these; the editor builds its
// fields from them.
#pragma once

namespace VLFormItem {

// Keys of a form-item description.
inline constexpr char kType[] = "type";
// A text shown while the field is empty: translated already, or a "prompt..." key of the
// editor's title table.
inline constexpr char kPromptValue[] = "promptValue";
// The stored values a selection offers, in display order, and their display names (same order).
inline constexpr char kValues[] = "values";
inline constexpr char kFriendlyValues[] = "friendlyValues";
// The bounds of a range item, as double numbers.
inline constexpr char kMinValue[] = "minValue";
inline constexpr char kMaxValue[] = "maxValue";

// Item types.
inline constexpr char kTypeString[] = "string";
inline constexpr char kTypeInt[] = "int";
inline constexpr char kTypePassword[] = "password";
inline constexpr char kTypePrivateKey[] = "privatekey";
inline constexpr char kTypeBool[] = "bool";
inline constexpr char kTypeSelect[] = "select";
inline constexpr char kTypeRange[] = "range";

}  // namespace VLFormItem
