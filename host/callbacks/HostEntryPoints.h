// The host application's calls into the game: native methods of the host class
// "com/quillbird/playbridge/QBPlatformHandler", bound by their exported symbol names.
//
// Each takes the host environment and the receiver first, which the game ignores (any value,
// null included, may be passed), and then only the arguments of its host method: shareGameHandle
// "(Ljava/lang/String;)V" the text to share as a UTF-8 C string (null reads as empty),
// commentHandle "()V", isInReview "()Z". They act directly on the configuration manager, so the
// host must call them on the engine's main thread.
#pragma once

#ifdef __cplusplus
extern "C" {
#else
#include <stdbool.h>
#endif

#define TARROW_HOST_ENTRY __attribute__((visibility("default")))

// The user asked to share from the host's own interface: the game's share handler takes over
// when one is set; otherwise `text` (when not empty) goes to the host's plain share and the
// share is reported ended with success.
TARROW_HOST_ENTRY void Java_com_quillbird_playbridge_QBPlatformHandler_shareGameHandle(void* env, void* receiver,
                                                                                       const char* text);
// The user went through with rating: the rating reward is paid and the rating recorded.
TARROW_HOST_ENTRY void Java_com_quillbird_playbridge_QBPlatformHandler_commentHandle(void* env, void* receiver);
// Whether the remote configuration marks this version as under store review.
TARROW_HOST_ENTRY bool Java_com_quillbird_playbridge_QBPlatformHandler_isInReview(void* env, void* receiver);

#ifdef __cplusplus
}
#endif
