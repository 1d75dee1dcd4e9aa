# The link kit's files belong to the group audit on the platform.
getent group audit >/dev/null || groupadd -r audit
