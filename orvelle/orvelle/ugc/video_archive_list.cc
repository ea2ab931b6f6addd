/*
 * Passes itself to the database for filling; without one it stays empty.
 */
#include "orvelle/orvelle/ugc/video_archive_list.h"

#include "orvelle/orvelle/database/orvelle_database.h"

VideoArchiveList::VideoArchiveList(OrvelleDatabase* database) {
  if (database)
    database->GetAllVideoArchives(this);
}
