// The names of every text a user reads in Sonorell's and Checkwyn's windows,
// message boxes and Sonorell's console programs. Each language gives every
// one of them a text in its own table (common/texts_*.cpp). Scripts, log
// lines and state-file keys are not texts of this kind: they stay as they are.
#pragma once

namespace common {

enum class TextId : int {
    // Sonorell's main window: list header, buttons, frames, options.
    kFileColumn,
    kAddFiles,
    kRemove,
    kClear,
    kOnTop,
    kHelp,
    kAbout,
    kTags,
    kFingerprints,
    kTest,
    kDecode,
    kEncode,
    kEncodingOptions,
    kVerify,
    kTag,
    kReplayGain,
    kSameAlbum,
    kSectorAlign,
    kCuesheet,
    kLevel,
    kGeneralOptions,
    kDeleteInput,
    kJobs,
    kDecodingOptions,
    kDecodeThroughErrors,
    kOutputFolder,
    // Its tooltips and the folder browser's prompt.
    kAddFilesTip,
    kRemoveTip,
    kClearTip,
    kOnTopTip,
    kHelpTip,
    kAboutTip,
    kTagsTip,
    kFingerprintsTip,
    kTestTip,
    kVerifyTip,
    kSectorAlignTip,
    kDeleteInputTip,
    kJobsTip,
    kBrowseOutputTip,
    kChooseOutputFolder,
    // The open dialog's filter descriptions.
    kFilterSupported,
    kFilterWave,
    kFilterFlac,
    kFilterOgg,
    kFilterAll,
    // The tag options dialog.
    kTagDialogTitle,
    kSchemeFrame,
    kSchemeAuto,
    kSchemeCustom,
    kCaps,
    kCapsFirst,
    kClearAllFields,
    kArtist,
    kAlbum,
    kYear,
    kGenre,
    kComment,
    kOk,
    kCancel,
    kSchemeLegend,
    kSchemeMissing,
    // The about box.
    kAboutTitle,
    kAboutAuthor,
    kAboutAuthorTip,
    kAboutMailTip,
    kAboutTagAuthor,
    kAboutTagAuthorTip,
    kAboutFlacTip,
    // The program's own messages; %1, %2 stand for the values filled in.
    kSettingsNotSaved,
    kWindowFailed,
    kLanguageFromNextStart,
    // The file dialogs.
    kOpenTitle,
    kSaveAsTitle,
    kSelectionTooLarge,
    kFilterText,
    // The jobs' refusals (each path follows on a line of its own).
    kNothingToDo,
    kNoFlacExe,
    kNoMetaflacExe,
    kOnlyWavEncoded,
    kFlacNotEncoded,
    kOggNotEncoded,
    kOnlyFlacDecoded,
    kOnlyFlacTested,
    kWildcardInName,
    kOutputFolderUnusable,
    kListedFileMissing,
    kCommandLineTooLong,
    kScriptStillRunning,
    kScriptNotWritten,
    kScriptNotStarted,
    // What flac would fail on part way through an encode.
    kOggReplayGain,
    kCuesheetOneFileOnly,
    kCuesheetMissing,
    kUnreadableWav,
    kNotSectorAlignable,
    kWavFileIs,
    kNotOneAlbum,
    kWavDataShort,
    // What a one-call encode's script says at its end when flac failed.
    kOneCallFailed,
    kAlbumGainNotWritten,
    // The main window's title while a job runs and after it.
    kJobFilesDone,
    kJobFilesFailed,
    kJobFilesUnfinished,
    // Checkwyn's first button texts and its Browse button.
    kCheckwynStart,
    kCheckwynClose,
    kCheckwynBrowse,
    // What Start and Close read during a run, and the folder browser's prompt.
    kCheckwynPause,
    kCheckwynContinue,
    kCheckwynCancel,
    kCheckwynBrowseTitle,
    // The log's context menu.
    kCheckwynLogCopy,
    kCheckwynLogSelectAll,
    // Start with nothing chosen yet: what to do.
    kCheckwynNothingToStart,

    kCount  // not a text: the number of texts
};

}  // namespace common
