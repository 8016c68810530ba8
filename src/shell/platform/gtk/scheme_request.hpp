#pragma once

#include <webkit2/webkit2.h>

namespace glyphlens::gtk {

// WebKit's callback for a request of a registered scheme; `registration` is the scheme's
// SchemeRegistration. Answers synchronously on the main thread and never lets an exception out.
void answerSchemeRequest(WebKitURISchemeRequest* request, gpointer registration);

}  // namespace glyphlens::gtk
