/*
 * Fixes the text names of windows and controls as constants, each spelled exactly like its
 * identifier. Mouse handlers pass them to WindowsState::requestFocus, so a misspelt control is
 * caught at compile time instead of sending the focus nowhere. The texts also appear as plain
 * literals in the animation test, so a respelling has to be made in both places.
 */
#pragma once

namespace zelkin {

// Object names of the windows and their controls; the handlers ask for the focus by them.
// Controls in rows (swatches(k), lblPalette(k), imgToolU(i), imgToolD(i)) add their index.
namespace names {
// Being inline, each constant is a single object for the whole program, however many source files
// include this header.
inline constexpr const char* Form1 = "Form1";
inline constexpr const char* Form2 = "Form2";
inline constexpr const char* Form3 = "Form3";
inline constexpr const char* Form4 = "Form4";
inline constexpr const char* Form5 = "Form5";
inline constexpr const char* cmdNew = "cmdNew";
inline constexpr const char* cmdLoad = "cmdLoad";
inline constexpr const char* cmdOverw = "cmdOverw";
inline constexpr const char* cmdSave = "cmdSave";
inline constexpr const char* cmdExit = "cmdExit";
inline constexpr const char* picMain = "picMain";
// The focus returns here or to picSubs when the animation preview closes, depending on which
// canvas is active.
inline constexpr const char* picEdit = "picEdit";
inline constexpr const char* picSubs = "picSubs";
inline constexpr const char* picReal = "picReal";
inline constexpr const char* picAuxs = "picAuxs";
inline constexpr const char* imgPencilE = "imgPencilE";
inline constexpr const char* imgPencilS = "imgPencilS";
inline constexpr const char* imgReg = "imgReg";
inline constexpr const char* imgEdit = "imgEdit";
inline constexpr const char* imgChg = "imgChg";
// Only the stem shared by a row: a single tool image also needs its index i.
inline constexpr const char* imgToolU = "imgToolU";
inline constexpr const char* imgToolD = "imgToolD";
inline constexpr const char* cmdCopy = "cmdCopy";
inline constexpr const char* cmdClip = "cmdClip";
// A stem as well; the index k picks the label within the row.
inline constexpr const char* lblPalette = "lblPalette";
inline constexpr const char* picPalette = "picPalette";
inline constexpr const char* Label1 = "Label1";
inline constexpr const char* picFore = "picFore";
inline constexpr const char* Label2 = "Label2";
inline constexpr const char* picBack = "picBack";
inline constexpr const char* cmdUndo = "cmdUndo";
inline constexpr const char* cmdAnime = "cmdAnime";
inline constexpr const char* picCol = "picCol";
// Gets the focus when a Shift press on a palette slot opens the picker.
inline constexpr const char* cmdReturn = "cmdReturn";
inline constexpr const char* frmClip = "frmClip";
inline constexpr const char* optOverWrite = "optOverWrite";
inline constexpr const char* optSeeThrough = "optSeeThrough";
inline constexpr const char* Frame1 = "Frame1";
inline constexpr const char* optUpRight = "optUpRight";
inline constexpr const char* optSideAlt = "optSideAlt";
inline constexpr const char* cmdOK = "cmdOK";
inline constexpr const char* cmdCancel = "cmdCancel";
inline constexpr const char* picClip = "picClip"; // the main window's clip picture and Form5's view
inline constexpr const char* picSelect = "picSelect";
inline constexpr const char* picSelected = "picSelected";
inline constexpr const char* Image1 = "Image1";
inline constexpr const char* picShow = "picShow";
inline constexpr const char* cmdMove = "cmdMove";
} // namespace names

} // namespace zelkin
