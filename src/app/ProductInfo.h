#pragma once
// The product's name, version texts and addresses, each kept in one place.

namespace vellumo::product {

inline constexpr const char* kName = "Vellumo";
inline constexpr const char* kVersionCaption = "Vellumo ver 2.6";
inline constexpr const char* kAboutVersion = "Vellumo ver.2.6";
inline constexpr const char* kMakerNotice = "Copyright (C) Vellumo developers";
inline constexpr const char* kHomepage = "https://vellumo.example.org/";
inline constexpr const char* kSupportAddress = "support@vellumo.example.org";

// The per-user settings store: organisation and application.
inline constexpr const char* kSettingsOrganisation = "Vellumo";
inline constexpr const char* kSettingsApplication = "Vellumo";

// Project files.
inline constexpr const char* kProjectFilter = "Vellumo Files (*.vlmx)";
inline constexpr const char* kProjectExtension = "vlmx";

}  // namespace vellumo::product
