#pragma once

// The application's identity: fixed once, read everywhere (captions, message titles, the
// settings root, the per-user store's application name, the about window).
namespace Identity {

inline constexpr char ProductName[] = "Tremolux";
inline constexpr char ProductVersion[] = "1.0";
inline constexpr char InsideVersion[] = "1.0.1";
inline constexpr char VendorKey[] = "Brisklane";
inline constexpr char ProductDescription[] =
    "Convert MP3, WMA, WAV, OGG and APE audio files from one format to another.";
inline constexpr char HomePageUrl[] = "https://brisklane.example.org";
inline constexpr char ProductPageUrl[] = "https://brisklane.example.org/tremolux/";
inline constexpr char SupportPageUrl[] = "https://brisklane.example.org/tremolux/support/";
inline constexpr char HelpPageUrl[] = "https://brisklane.example.org/tremolux/help/";

// "Tremolux 1.0": window captions and message titles.
inline constexpr char ApplicationTitle[] = "Tremolux 1.0";
// SOFTWARE\Brisklane\Tremolux under HKEY_LOCAL_MACHINE.
inline constexpr char SettingsRoot[] = "SOFTWARE\\Brisklane\\Tremolux";
// The file browser's display switches live beside the settings root, under the vendor key.
inline constexpr char FilesDirRoot[] = "SOFTWARE\\Brisklane\\FilesDir";

} // namespace Identity
