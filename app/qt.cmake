# The Linux program duanzu: Qt Widgets start-up, installation and packaging.
